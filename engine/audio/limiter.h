#pragma once
// PeakLimiter: keeps amplified float audio inside [-1, 1] without wrapping or hard clipping.
//
// Gain reduction reacts at once to a peak above the threshold (no overshoot) and recovers
// smoothly over the release time, so loud passages are turned down rather than squared off.
// Below the threshold the signal passes unchanged. Runs on the audio thread; one instance
// per output stream; no allocation.

namespace engine {

class PeakLimiter {
public:
    /// threshold: the highest output level (linear, 0..1]; releaseSeconds: recovery time
    /// constant.
    explicit PeakLimiter(float sampleRate, float threshold = 0.9f, float releaseSeconds = 0.08f);

    /// Scales the interleaved frames by inputGain and limits them, in place.
    void Process(float* samples, int frames, int channels, float inputGain = 1.0f);
    /// The gain reduction in effect (1 when idle).
    float gain() const { return gain_; }

private:
    float threshold_;
    float releaseCoefficient_;
    float gain_ = 1.0f;
};

}  // namespace engine
