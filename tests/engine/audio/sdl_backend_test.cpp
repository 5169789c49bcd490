// The SDL2_mixer backend end to end, on SDL's "disk" audio driver: the mixed output lands
// in a file of float samples that the test reads back. No sound device is needed.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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

// Plays a 440 Hz sine of peak `amplitude` through "SFX" at `sfxVol` dB and measures what
// the device was given.
Output PlayThroughDisk(float amplitude, float sfxVol) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("minigolf-audio-" + std::to_string(::getpid()) + ".raw");
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    Output out;
    {
        AudioSystem audio(AudioSettings{.frequency = 44100, .chunkFrames = 512});
        EXPECT_EQ(audio.backendName(), "sdl");
        audio.mainMixer()->SetFloat("sfxVol", sfxVol);
        audio.PlayOneShot(AudioClip::FromBytes("sine", audiotest::MakeSineWav(0.4, 440, amplitude, 2, 44100)), 1.0f,
                          audio.mainMixer()->FindGroup("SFX"));
        // The disk driver writes in real time; wait (bounded) for well over the clip.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::error_code ec;
        while (std::chrono::steady_clock::now() < deadline &&
               std::filesystem::file_size(file, ec) < 44100 * 2 * sizeof(float) * 6 / 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
    auto bytes = ReadFileBytes(file);
    std::filesystem::remove(file);
    EXPECT_TRUE(bytes && bytes->size() > 44100 * 4);
    if (!bytes) return out;
    std::vector<float> samples(bytes->size() / sizeof(float));
    std::memcpy(samples.data(), bytes->data(), samples.size() * sizeof(float));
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

}  // namespace
}  // namespace engine
