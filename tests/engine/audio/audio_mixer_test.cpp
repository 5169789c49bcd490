#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/limiter.h"
#include "engine/core/log.h"

namespace engine {
namespace {

TEST(AudioMixer, DecibelLevelsGiveTheirGain) {
    struct Case {
        float decibels;
        float gain;
    };
    const Case tests[] = {
        {-80.0f, 0.0f},     // silence, exactly
        {-120.0f, 0.0f},    // below the floor is silence too
        {-79.0f, 1.122e-4f},// just above the floor is not
        {0.0f, 1.0f},       // unity
        {20.0f, 10.0f},     // the top: ten times
        {40.0f, 10.0f},     // capped at +20 dB
        {-6.0206f, 0.5f},   // half
        {-10.0f, 0.31623f}, // a setting in between (volume 0.25 of -20..20)
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const Case& t : tests) {
        SCOPED_TRACE(t.decibels);
        EXPECT_NEAR(DecibelsToGain(t.decibels), t.gain, t.gain * 1e-3f + 1e-7f);
    }
}

TEST(AudioMixer, ExposedParametersDriveTheirGroupOnly) {
    auto mixer = AudioMixer::CreateDefault();
    auto sfx = mixer->FindGroup("SFX");
    auto music = mixer->FindGroup("Music");
    ASSERT_TRUE(sfx && music);

    struct Case {
        float sfxVol;
        float sfxGain;
    };
    for (const Case& t : {Case{-80, 0}, Case{0, 1}, Case{20, 10}, Case{-10, 0.31623f}}) {
        ASSERT_TRUE(mixer->SetFloat("sfxVol", t.sfxVol));
        float readBack = 123;
        ASSERT_TRUE(mixer->GetFloat("sfxVol", readBack));
        EXPECT_EQ(readBack, t.sfxVol);
        EXPECT_NEAR(sfx->EffectiveGain(), t.sfxGain, 1e-4f);
        EXPECT_FLOAT_EQ(music->EffectiveGain(), 1.0f);
    }

    // The master scales both; a value beyond the cap reads back as set.
    mixer->master()->SetVolumeDecibels(-6.0206f);
    ASSERT_TRUE(mixer->SetFloat("musicVol", 30));
    float readBack = 0;
    mixer->GetFloat("musicVol", readBack);
    EXPECT_EQ(readBack, 30);
    EXPECT_NEAR(music->EffectiveGain(), 5.0f, 1e-3f);
    EXPECT_NEAR(sfx->EffectiveGain(), 0.5f * 0.31623f, 1e-4f);
}

TEST(AudioMixer, UnknownParameterIsRefusedWithAWarning) {
    auto mixer = AudioMixer::CreateDefault();
    LogCapture log;
    EXPECT_FALSE(mixer->SetFloat("sfxVolume", -10));
    float value = 7;
    EXPECT_FALSE(mixer->GetFloat("sfxVolume", value));
    EXPECT_EQ(value, 7);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("sfxVolume"));
}

// A sine amplified by +20 dB must come out bounded, with the sign of every sample kept
// (a wrapped integer flips it) and no jump across the range (a wrapped sample leaps from
// one end of full scale to the other).
TEST(PeakLimiter, AmplifiedSignalStaysBoundedAndUnwrapped) {
    constexpr int kRate = 44100;
    PeakLimiter limiter(kRate);
    std::vector<float> in(kRate / 2 * 2), out;
    for (std::size_t i = 0; i < in.size() / 2; ++i) {
        const float v = 0.8f * std::sin(2 * std::numbers::pi_v<float> * 440 * static_cast<float>(i) / kRate);
        in[2 * i] = in[2 * i + 1] = v;
    }
    out = in;
    limiter.Process(out.data(), static_cast<int>(out.size() / 2), 2, 10.0f);
    float peak = 0, largestStep = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        ASSERT_LE(std::fabs(out[i]), 0.9f + 1e-6f) << i;
        if (std::fabs(in[i]) > 1e-3f) {
            ASSERT_EQ(std::signbit(out[i]), std::signbit(in[i])) << i;
        }
        peak = std::max(peak, std::fabs(out[i]));
        if (i >= 2) largestStep = std::max(largestStep, std::fabs(out[i] - out[i - 2]));
    }
    EXPECT_GT(peak, 0.85f);       // turned down to the threshold, not to nothing
    EXPECT_LT(largestStep, 0.6f); // the amplified onset's first step is 0.5; a wrap is ~1.8
}

TEST(PeakLimiter, QuietSignalPassesUnchanged) {
    PeakLimiter limiter(44100);
    std::vector<float> samples = {0.5f, -0.5f, 0.25f, -0.89f, 0.0f, 0.1f};
    const std::vector<float> expected = samples;
    limiter.Process(samples.data(), 3, 2);
    EXPECT_EQ(samples, expected);
    EXPECT_EQ(limiter.gain(), 1.0f);
}

TEST(PeakLimiter, RecoversAfterAPeak) {
    PeakLimiter limiter(1000, 0.9f, 0.01f);  // 10 ms release at 1 kHz: 10 frames
    float loud[2] = {9.0f, -9.0f};
    limiter.Process(loud, 1, 2);
    EXPECT_FLOAT_EQ(loud[0], 0.9f);
    EXPECT_FLOAT_EQ(loud[1], -0.9f);
    std::vector<float> quiet(200, 0.1f);
    limiter.Process(quiet.data(), 100, 2);
    EXPECT_NEAR(limiter.gain(), 1.0f, 1e-3f);
    EXPECT_NEAR(quiet.back(), 0.1f, 1e-4f);
}

}  // namespace
}  // namespace engine
