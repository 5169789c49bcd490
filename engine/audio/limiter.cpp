/*
 * Derives one gain per frame from its loudest channel and applies it to all channels, which keeps
 * their balance; gain_ carries over between calls, so a release continues across buffers.
 */
#include "engine/audio/limiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

PeakLimiter::PeakLimiter(float sampleRate, float threshold, float releaseSeconds)
    : threshold_(std::clamp(threshold, 0.01f, 1.0f)),
      releaseCoefficient_(std::exp(-1.0f / (std::max(releaseSeconds, 0.001f) * std::max(sampleRate, 1.0f)))) {}

void PeakLimiter::Process(float* samples, int frames, int channels, float inputGain) {
    for (int f = 0; f < frames; ++f) {
        float* frame = samples + static_cast<long>(f) * channels;
        float peak = 0.0f;
        for (int c = 0; c < channels; ++c) {
            float& s = frame[c];
            s *= inputGain;
            // An infinite sample would otherwise pull the gain to 0 and mute the frames after it
            // until the release recovers.
            if (!std::isfinite(s)) s = 0.0f;
            peak = std::max(peak, std::fabs(s));
        }
        // With a threshold of 0.9, a peak of 1.8 asks for a gain of 0.5.
        const float wanted = peak > threshold_ ? threshold_ / peak : 1.0f;
        // Instant attack, exponential release towards what this frame allows.
        gain_ = wanted < gain_ ? wanted : wanted + (gain_ - wanted) * releaseCoefficient_;
        for (int c = 0; c < channels; ++c) frame[c] = std::clamp(frame[c] * gain_, -1.0f, 1.0f);
    }
}

}  // namespace engine
