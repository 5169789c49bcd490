#pragma once
// AudioClip: one sound file (Ogg Vorbis or WAV) held in memory, encoded.
//
// Loading reads the file and checks its headers (format, channels, rate, length) without
// a sound device, so clips load the same way in headless runs. A backend that plays the
// clip decodes it on first use, or as it plays when it is long (AudioSystem::Prepare
// decodes ahead of time). Clips are shared: sources, scenes and playing voices hold them
// through shared_ptr, and a clip stays alive while any voice still plays it. Immutable after loading; main thread only.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AudioFormat { Wav, OggVorbis };

class AudioClip {
public:
    /// The clip in this file, or null with a warning line ("Audio: ...") when the file is
    /// missing or is neither a readable WAV nor an Ogg Vorbis stream.
    static std::shared_ptr<AudioClip> Load(const std::filesystem::path& path);
    /// The same from bytes already in memory; `name` names the clip in log lines.
    static std::shared_ptr<AudioClip> FromBytes(std::string name, std::vector<std::uint8_t> bytes);

    /// The file name without its extension ("hit").
    const std::string& name() const { return name_; }
    AudioFormat format() const { return format_; }
    int channels() const { return channels_; }
    /// Samples per second per channel.
    int frequency() const { return frequency_; }
    /// Sample frames (one sample per channel).
    std::int64_t samples() const { return samples_; }
    /// Duration in seconds.
    double length() const { return frequency_ > 0 ? static_cast<double>(samples_) / frequency_ : 0.0; }
    /// The encoded file.
    std::span<const std::uint8_t> bytes() const { return bytes_; }
    /// Unique for the run; backends key their decoded copies by it.
    std::uint64_t id() const { return id_; }

    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

private:
    AudioClip() = default;

    std::string name_;
    AudioFormat format_ = AudioFormat::Wav;
    int channels_ = 0;
    int frequency_ = 0;
    std::int64_t samples_ = 0;
    std::vector<std::uint8_t> bytes_;
    std::uint64_t id_ = 0;
};

}  // namespace engine
