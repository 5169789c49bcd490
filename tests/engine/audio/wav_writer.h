#pragma once
// Writes small 16-bit PCM WAV files for the audio tests.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine::audiotest {

/// A WAV of interleaved 16-bit samples.
std::vector<std::uint8_t> MakeWav(const std::vector<std::int16_t>& samples, int channels, int frequency);
/// `seconds` of a sine at `hz` with peak `amplitude` (0..1 of full scale), on every channel.
std::vector<std::uint8_t> MakeSineWav(double seconds, double hz, double amplitude, int channels, int frequency);

}  // namespace engine::audiotest
