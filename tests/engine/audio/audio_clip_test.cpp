/*
 * Checks that AudioClip reads format, channels, frequency and length from WAV and Ogg Vorbis data,
 * and that unusable input gives a null clip. WAV input is synthesized in memory, Ogg input comes
 * from the test data directory. Some failure cases cut or alter good bytes, and the log is
 * captured to see that the failure is reported.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/storage/atomic_file.h"
#include "tests/engine/audio/wav_writer.h"

namespace engine {
namespace {

const std::filesystem::path kData = std::filesystem::path(MINIGOLF_TEST_DATA_DIR) / "audio";

TEST(AudioClip, ReadsWavAndOggHeaders) {
    struct Case {
        std::shared_ptr<AudioClip> clip;
        AudioFormat format;
        int channels;
        int frequency;
        double seconds;
    };
    const Case tests[] = {
        {AudioClip::FromBytes("beep", audiotest::MakeSineWav(0.1, 440, 0.5, 1, 8000)), AudioFormat::Wav, 1, 8000, 0.1},
        {AudioClip::FromBytes("wide", audiotest::MakeSineWav(0.5, 440, 0.5, 2, 22050)), AudioFormat::Wav, 2, 22050, 0.5},
        {AudioClip::Load(kData / "tone.ogg"), AudioFormat::OggVorbis, 1, 44100, 0.25},
        {AudioClip::Load(kData / "stereo.ogg"), AudioFormat::OggVorbis, 2, 44100, 0.5},
    };
    for (const Case& t : tests) {
        // Stops the test on a null clip, because the next line already dereferences it.
        ASSERT_TRUE(t.clip);
        SCOPED_TRACE(t.clip->name());
        EXPECT_EQ(t.clip->format(), t.format);
        EXPECT_EQ(t.clip->channels(), t.channels);
        EXPECT_EQ(t.clip->frequency(), t.frequency);
        EXPECT_NEAR(t.clip->length(), t.seconds, 1e-3);
    }
    EXPECT_EQ(tests[2].clip->name(), "tone");
    EXPECT_NE(tests[2].clip->id(), tests[3].clip->id());
}

TEST(AudioClip, UnreadableFilesGiveNullAndAWarning) {
    auto wav = audiotest::MakeSineWav(0.1, 440, 0.5, 1, 8000);
    // The RIFF header takes 12 bytes and the fmt chunk 24, so the cut falls just before the data
    // tag.
    auto noData = std::vector<std::uint8_t>(wav.begin(), wav.begin() + 36);  // header, no data chunk
    auto ogg = ReadFileBytes(kData / "tone.ogg");
    ASSERT_TRUE(ogg);
    auto oggHead = std::vector<std::uint8_t>(ogg->begin(), ogg->begin() + 20);  // cut inside the first page
    auto notVorbis = *ogg;
    // Byte 26 of an Ogg page counts its segments and their table starts at 27. With one segment
    // the packet starts at 28 and, past its type byte, the 'v' is at 29.
    notVorbis[27 + (*ogg)[26] + 1] = 'X';  // "vorbis" -> "Xorbis"

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    const Case tests[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'}},
        {"wav without data", noData},
        {"ogg cut short", oggHead},
        {"ogg of another codec", notVorbis},
    };
    for (const Case& t : tests) {
        SCOPED_TRACE(t.what);
        // A new capture for each row keeps earlier warnings out of the count.
        LogCapture log;
        EXPECT_FALSE(AudioClip::FromBytes(t.what, t.bytes));
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    }
    LogCapture log;
    EXPECT_FALSE(AudioClip::Load(kData / "missing.ogg"));
    EXPECT_TRUE(log.Contains("missing.ogg"));
}

}  // namespace
}  // namespace engine
