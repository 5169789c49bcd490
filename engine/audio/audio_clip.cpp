/*
 * Turns the encoded bytes of a sound file into an immutable clip, reading only headers and page
 * marks and decoding no audio. Loading from a path reads the whole file and hands it to FromBytes,
 * which tries the WAV parser and then the Ogg one. Whichever succeeds fills a small header record,
 * copied into the new clip along with the bytes. The parsers return nothing on any mismatch, so a
 * warning is logged only once both have refused. The one shared state is the counter that numbers
 * clips.
 */
#include "engine/audio/audio_clip.h"

#include <atomic>
#include <cstring>
#include <optional>

#include "engine/core/log.h"
#include "engine/storage/atomic_file.h"

namespace engine {
namespace {

struct Header {
    AudioFormat format;
    int channels;
    int frequency;
    std::int64_t samples;
};

// Little-endian read without a bounds check: callers make sure that at + 4 bytes exist. The casts
// come before the shifts so that a top byte of 0x80 or more does not overflow int. Bytes 44 AC 00
// 00 give 0xAC44, or 44100.
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
bool Tag(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
    return at + 4 <= b.size() && std::memcmp(b.data() + at, tag, 4) == 0;
}

// The lower bounds also keep later divisions by the channel count and the rate away from zero.
bool Plausible(int channels, int frequency) {
    return channels >= 1 && channels <= 8 && frequency >= 1000 && frequency <= 384000;
}

// RIFF/WAVE: walk the chunks for "fmt " and "data". PCM (1), float (3) and extensible
// (0xFFFE) are what SDL can decode.
std::optional<Header> ParseWav(std::span<const std::uint8_t> b) {
    // Needs "fmt " before "data": the walk stops at the data chunk, and a format not yet seen
    // leaves channels at 0, which Plausible refuses.
    if (b.size() < 12 || !Tag(b, 0, "RIFF") || !Tag(b, 8, "WAVE")) return std::nullopt;
    int channels = 0, frequency = 0, bits = 0;
    std::optional<std::uint32_t> dataSize;
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::uint32_t size = U32(b, at + 4);
        const std::size_t body = at + 8;
        if (Tag(b, at, "fmt ")) {
            if (size < 16 || body + 16 > b.size()) return std::nullopt;
            const std::uint16_t code = U16(b, body);
            if (code != 1 && code != 3 && code != 0xFFFE) return std::nullopt;
            channels = U16(b, body + 2);
            frequency = static_cast<int>(U32(b, body + 4));
            bits = U16(b, body + 14);
        } else if (Tag(b, at, "data")) {
            // A truncated file still plays what it holds.
            dataSize = static_cast<std::uint32_t>(std::min<std::size_t>(size, b.size() - body));
            break;
        }
        // Chunks are padded to even length and the pad byte is not counted in size, so a 5-byte
        // chunk moves on by 8 + 5 + 1.
        at = body + size + (size & 1u);
    }
    // An empty data chunk is accepted as zero samples; only a missing one fails here.
    if (!dataSize || !Plausible(channels, frequency)) return std::nullopt;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return std::nullopt;
    const std::int64_t frameBytes = static_cast<std::int64_t>(channels) * (bits / 8);
    // 176400 bytes of 16-bit stereo are 176400 / 4 = 44100 frames; a partial last frame is
    // dropped.
    return Header{AudioFormat::Wav, channels, frequency, static_cast<std::int64_t>(*dataSize) / frameBytes};
}

// Ogg Vorbis: the first page carries the identification header (channels, rate); the
// granule position of the stream's last page is its length in sample frames.
std::optional<Header> ParseOgg(std::span<const std::uint8_t> b) {
    if (b.size() < 28 || !Tag(b, 0, "OggS") || b[4] != 0) return std::nullopt;
    const std::size_t segments = b[26];
    // The packet follows the 27-byte page header and its segment table, one byte per segment.
    const std::size_t packet = 27 + segments;
    if (packet + 16 > b.size()) return std::nullopt;
    if (b[packet] != 1 || std::memcmp(b.data() + packet + 1, "vorbis", 6) != 0) return std::nullopt;
    const int channels = b[packet + 11];
    const int frequency = static_cast<int>(U32(b, packet + 12));
    if (!Plausible(channels, frequency)) return std::nullopt;
    const std::uint32_t serial = U32(b, 14);
    std::int64_t granule = -1;
    // Searches backwards, so the first match is the last page. Starting 27 bytes from the end
    // leaves room for a full page header, which keeps the unchecked U32 reads in range. The serial
    // test skips pages of other streams.
    for (std::size_t at = b.size() - 27; at > 0; --at) {
        if (b[at] == 'O' && Tag(b, at, "OggS") && U32(b, at + 14) == serial) {
            const std::uint64_t g = static_cast<std::uint64_t>(U32(b, at + 6)) |
                                    static_cast<std::uint64_t>(U32(b, at + 10)) << 32;
            if (g != ~std::uint64_t{0}) {  // -1: no packet ends on this page
                granule = static_cast<std::int64_t>(g);
                break;
            }
        }
    }
    if (granule < 0) return std::nullopt;
    return Header{AudioFormat::OggVorbis, channels, frequency, granule};
}

// Starts at 1, so no loaded clip shares the default id of 0.
std::atomic<std::uint64_t> nextClipId{1};

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& path) {
    auto bytes = ReadFileBytes(path);
    if (!bytes) {
        Log::Warning("Audio: cannot read " + path.string());
        return nullptr;
    }
    return FromBytes(path.stem().string(), std::move(*bytes));
}

std::shared_ptr<AudioClip> AudioClip::FromBytes(std::string name, std::vector<std::uint8_t> bytes) {
    std::optional<Header> header = ParseWav(bytes);
    if (!header) header = ParseOgg(bytes);
    if (!header) {
        Log::Warning("Audio: " + name + " is neither a WAV nor an Ogg Vorbis file");
        return nullptr;
    }
    // The constructor is private, which rules out make_shared.
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    clip->format_ = header->format;
    clip->channels_ = header->channels;
    clip->frequency_ = header->frequency;
    clip->samples_ = header->samples;
    clip->bytes_ = std::move(bytes);
    clip->id_ = nextClipId.fetch_add(1);
    return clip;
}

}  // namespace engine
