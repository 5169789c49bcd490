#pragma once
// ShotRecord: one shot as it was played, and the files that keep shots.
//
// A shot is where it was taken from, the aiming rig's rotation, the direction and relative
// strength of the push, and the ball's path: its position before every physics step from
// the shot on (samples[0] is the start), then where it came to rest. A replay plays the
// path back; nothing is simulated again, so it ends exactly where the shot ended.
//
// ShotBook holds the shots of each track of a course (a round in progress, or the best
// round's ghost) with the strokes each track was finished in. Its file is binary and small:
// positions are quantised to half a millimetre and stored as zig-zag varint deltas, behind
// a magic word, a length and a CRC-32, so that a damaged file is recognised as such.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"

struct ShotRecord {
    engine::Vec3 start{0, 0, 0};
    engine::Quat cameraRotation = engine::math::Identity();
    engine::Vec3 direction{0, 0, 1};
    float strength = 0;                 // relative strength, the shot slider's value
    std::vector<engine::Vec3> samples;  // one per physics step from the start, then the rest

    /// Where the ball ended (the start for a shot with no samples).
    engine::Vec3 End() const { return samples.empty() ? start : samples.back(); }
};

struct ShotBook {
    struct TrackShots {
        int strokes = -1;  // strokes the track was finished in; -1 while unfinished
        std::vector<ShotRecord> shots;
    };
    std::vector<TrackShots> tracks;  // by track index

    /// The entry of `track`, growing the list as needed (track >= 0).
    TrackShots& At(int track);
    /// The entry of `track`, or null when there is none.
    const TrackShots* Find(int track) const;
};

namespace shotfile {

/// Distance between two quantised positions, world units (half a millimetre).
inline constexpr float kQuantum = 0.0005f;

/// The file's bytes. `stride` > 1 keeps only every stride-th sample of each path (and
/// always its last), for files that only draw the path.
std::vector<std::uint8_t> Encode(const ShotBook& book, int stride = 1);
/// Null when the bytes are not a whole, undamaged file of this kind; `error` says why.
std::optional<ShotBook> Decode(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

/// Reads `name` from the data folder. A missing file gives an empty book; a damaged one is
/// moved aside to NAME.corrupt with a warning and gives an empty book too.
ShotBook Load(const std::string& name);
/// Writes `name` in the data folder through the atomic write; false (with an error line)
/// when it could not be written.
bool Save(const std::string& name, const ShotBook& book, int stride = 1);

}  // namespace shotfile
