/*
 * Builds complete WAV files in memory for the tests. A sine is first rendered to interleaved
 * 16-bit samples, which are then appended behind a 44-byte header, field by field in file order.
 */
#include "tests/engine/audio/wav_writer.h"

#include <cmath>
#include <numbers>

namespace engine::audiotest {
namespace {
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    // Lowest byte first, as RIFF requires: 8000 (0x1F40) is written as 40 1F 00 00.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutTag(std::vector<std::uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}
}  // namespace

std::vector<std::uint8_t> MakeWav(const std::vector<std::int16_t>& samples, int channels, int frequency) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> b;
    b.reserve(44 + dataBytes);
    PutTag(b, "RIFF");
    // The RIFF size leaves out its own tag and size field: 800 mono samples give 1600 data bytes,
    // 1636 here and a file of 1644.
    Put32(b, 36 + dataBytes);
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, static_cast<std::uint16_t>(channels));
    Put32(b, static_cast<std::uint32_t>(frequency));
    Put32(b, static_cast<std::uint32_t>(frequency * channels * 2));
    Put16(b, static_cast<std::uint16_t>(channels * 2));
    Put16(b, 16);
    PutTag(b, "data");
    Put32(b, dataBytes);
    for (std::int16_t s : samples) Put16(b, static_cast<std::uint16_t>(s));
    return b;
}

std::vector<std::uint8_t> MakeSineWav(double seconds, double hz, double amplitude, int channels, int frequency) {
    const auto frames = static_cast<int>(seconds * frequency);
    std::vector<std::int16_t> samples;
    for (int f = 0; f < frames; ++f) {
        const double v = amplitude * std::sin(2 * std::numbers::pi * hz * f / frequency);
        // An amplitude above 1 could exceed the 16-bit range, since 1 already peaks at 32767.
        for (int c = 0; c < channels; ++c) samples.push_back(static_cast<std::int16_t>(std::lround(v * 32767)));
    }
    return MakeWav(samples, channels, frequency);
}

}  // namespace engine::audiotest
