// The SDL2_mixer backend end to end, on SDL's "disk" audio driver: the mixed output lands
// in a file of float samples that the test reads back. No sound device is needed.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/storage/atomic_file.h"
#include "tests/engine/audio/wav_writer.h"

namespace engine {
namespace {

struct Output {
    float peak = 0;
    float largestStep = 0;  // between neighbouring samples of one channel
};

// Runs `start` on an AudioSystem over SDL's disk driver and returns the float stereo samples
// the device was given over (at least) `seconds`.
std::vector<float> CaptureOutput(AudioSettings settings, const std::function<void(AudioSystem&)>& start,
                                 double seconds) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("minigolf-audio-" + std::to_string(::getpid()) + ".raw");
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        AudioSystem audio(settings);
        EXPECT_EQ(audio.backendName(), "sdl");
        start(audio);
        // The disk driver writes in real time; wait (bounded) for what was asked.
        const auto wanted = static_cast<std::uintmax_t>(seconds * settings.frequency) * 2 * sizeof(float);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::error_code ec;
        while (std::chrono::steady_clock::now() < deadline && std::filesystem::file_size(file, ec) < wanted)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
    auto bytes = ReadFileBytes(file);
    std::filesystem::remove(file);
    EXPECT_TRUE(bytes && bytes->size() >= seconds * settings.frequency * 2 * sizeof(float));
    if (!bytes) return {};
    std::vector<float> samples(bytes->size() / sizeof(float));
    std::memcpy(samples.data(), bytes->data(), samples.size() * sizeof(float));
    return samples;
}

// Plays a 440 Hz sine of peak `amplitude` through "SFX" at `sfxVol` dB and measures what
// the device was given.
Output PlayThroughDisk(float amplitude, float sfxVol) {
    const std::vector<float> samples = CaptureOutput(
        AudioSettings{.frequency = 44100, .chunkFrames = 512},
        [&](AudioSystem& audio) {
            audio.mainMixer()->SetFloat("sfxVol", sfxVol);
            audio.PlayOneShot(AudioClip::FromBytes("sine", audiotest::MakeSineWav(0.4, 440, amplitude, 2, 44100)),
                              1.0f, audio.mainMixer()->FindGroup("SFX"));
        },
        0.6);
    Output out;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        EXPECT_TRUE(std::isfinite(samples[i]));
        out.peak = std::max(out.peak, std::fabs(samples[i]));
        if (i >= 2) out.largestStep = std::max(out.largestStep, std::fabs(samples[i] - samples[i - 2]));
    }
    return out;
}

TEST(SdlAudioBackend, LevelsReachTheDeviceInFloatWithoutWrapping) {
    struct Case {
        float amplitude;
        float sfxVol;
        float peakMin, peakMax;
    };
    const Case tests[] = {
        {0.25f, 0.0f, 0.24f, 0.26f},       // unity
        {0.5f, -6.0206f, 0.24f, 0.26f},    // half
        {0.5f, -80.0f, 0.0f, 0.0f},        // silence
        {0.9f, 20.0f, 0.85f, 0.9001f},     // ten times: held at the limiter's ceiling
    };
    for (const Case& t : tests) {
        SCOPED_TRACE(::testing::Message() << "sfxVol " << t.sfxVol);
        const Output out = PlayThroughDisk(t.amplitude, t.sfxVol);
        EXPECT_GE(out.peak, t.peakMin);
        EXPECT_LE(out.peak, t.peakMax);
        // The steepest honest step is the amplified onset (9 x sin(2 pi 440 / 44100) = 0.56);
        // a wrapped sample leaps across the range (~1.8).
        EXPECT_LT(out.largestStep, 0.6f);
    }
}

TEST(SdlAudioBackend, DecodesOggVorbis) {
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    {
        AudioSystem audio;
        ASSERT_EQ(audio.backendName(), "sdl");
        auto clip = AudioClip::Load(std::filesystem::path(MINIGOLF_TEST_DATA_DIR) / "audio" / "stereo.ogg");
        ASSERT_TRUE(clip);
        audio.PlayMusic(clip, audio.mainMixer()->FindGroup("Music"), 0);
        EXPECT_EQ(audio.Voices().size(), 1u);  // decoded and playing
        EXPECT_EQ(audio.music(), clip.get());
    }
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
}

// loop.ogg: 0.6 s of 440 Hz, mono at 22050 Hz, peak 0.5 for its first 0.15 s and 0.2 after.
// Streamed (it is longer than the threshold here), it must reach the device converted to
// 44.1 kHz stereo, at the music level, and go round again and again without a gap.
TEST(SdlAudioBackend, StreamedMusicLoopsAtTheMusicLevel) {
    auto clip = AudioClip::Load(std::filesystem::path(MINIGOLF_TEST_DATA_DIR) / "audio" / "loop.ogg");
    ASSERT_TRUE(clip);
    const std::vector<float> samples = CaptureOutput(
        AudioSettings{.frequency = 44100, .chunkFrames = 512, .streamSeconds = 0.5},
        [&](AudioSystem& audio) {
            audio.mainMixer()->SetFloat("musicVol", -6.0206f);  // half
            audio.PlayMusic(clip, audio.mainMixer()->FindGroup("Music"), 0);
            EXPECT_LT(audio.decodedBytes(), 100'000u);  // no whole decoded copy
        },
        1.6);
    // Peaks of 20 ms windows: loud passes read 0.25, the soft rest 0.1.
    constexpr std::size_t kWindow = 44100 / 50 * 2;
    std::vector<float> peaks;
    for (std::size_t at = 0; at + kWindow <= samples.size(); at += kWindow) {
        float peak = 0;
        for (std::size_t i = at; i < at + kWindow; ++i) peak = std::max(peak, std::fabs(samples[i]));
        peaks.push_back(peak);
    }
    ASSERT_GE(peaks.size(), 75u);
    std::vector<std::size_t> loudStarts;  // windows where a loud pass begins
    for (std::size_t w = 0; w < 75; ++w) {
        SCOPED_TRACE(::testing::Message() << "window " << w);
        EXPECT_GT(peaks[w], 0.08f);  // never a gap
        EXPECT_LT(peaks[w], 0.28f);  // never louder than the loud pass at half
        if (peaks[w] > 0.2f && (w == 0 || peaks[w - 1] <= 0.2f)) loudStarts.push_back(w);
    }
    ASSERT_GE(loudStarts.size(), 2u) << "the loop did not come round";
    for (std::size_t i = 1; i < loudStarts.size(); ++i)
        EXPECT_NEAR(static_cast<double>(loudStarts[i] - loudStarts[i - 1]), 30.0, 2.0);  // 0.6 s apart
}

// A 20 s music loop is 7 MB of floats decoded whole; streamed it holds a few blocks. A short
// effect is still decoded whole, once.
TEST(SdlAudioBackend, LongMusicIsStreamedAndShortEffectsDecoded) {
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    {
        AudioSystem audio;
        ASSERT_EQ(audio.backendName(), "sdl");
        auto music = AudioClip::Load(std::filesystem::path(MINIGOLF_TEST_DATA_DIR) / "audio" / "long.ogg");
        ASSERT_TRUE(music);
        const std::size_t wholeBytes = static_cast<std::size_t>(music->samples()) * 2 * sizeof(float);
        ASSERT_GT(wholeBytes, 7'000'000u);
        audio.Prepare(music);
        audio.PlayMusic(music, audio.mainMixer()->FindGroup("Music"), 0);
        EXPECT_EQ(audio.music(), music.get());
        ASSERT_EQ(audio.Voices().size(), 1u);
        const std::size_t streaming = audio.decodedBytes();
        EXPECT_LT(streaming, wholeBytes / 50);

        auto effect = AudioClip::FromBytes("sine", audiotest::MakeSineWav(0.4, 440, 0.25, 2, 44100));
        audio.PlayOneShot(effect, 1.0f, audio.mainMixer()->FindGroup("SFX"));
        EXPECT_GE(audio.decodedBytes(), streaming + static_cast<std::size_t>(0.4 * 44100) * 2 * sizeof(float));
        EXPECT_EQ(audio.Voices().size(), 2u);
    }
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
}

}  // namespace
}  // namespace engine
