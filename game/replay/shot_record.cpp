/*
 * Turns a ShotBook into a checksummed byte file and back. Encode writes the payload first and then
 * puts the header before it; Decode checks magic, length and checksum before it parses anything.
 * WriteShot and ReadShot must go through the same fields in the same order, so a change to one
 * needs the same change in the other. Sample positions are rounded to a grid and stored as
 * differences, so a decoded path matches the recorded one only to within that rounding. Load and
 * Save connect this to files in the data folder.
 */
#include "game/replay/shot_record.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/log.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/data_folder.h"

// Grows the book when needed: asking for track 5 in a book of 2 makes it 6 long, with default
// entries between. The index must not be negative. A later call that grows the book can invalidate
// the returned reference.
ShotBook::TrackShots& ShotBook::At(int track) {
    if (track >= static_cast<int>(tracks.size())) tracks.resize(static_cast<std::size_t>(track) + 1);
    return tracks[static_cast<std::size_t>(track)];
}

// Never grows the book, and answers an index outside it with null. The pointer holds only until
// the list of tracks is resized.
const ShotBook::TrackShots* ShotBook::Find(int track) const {
    if (track < 0 || track >= static_cast<int>(tracks.size())) return nullptr;
    return &tracks[static_cast<std::size_t>(track)];
}

namespace shotfile {
namespace {

// [SECTION] layout
//   "MGSHOTS1"  magic, 8 bytes
//   u32 LE      payload length
//   u32 LE      CRC-32 of the payload
//   payload     varint track count; per track: zig-zag strokes, varint shot count; per
//               shot: start (3 f32), rotation (4 f32, x y z w), direction (3 f32),
//               strength (f32), varint sample count, then per sample the zig-zag varint
//               deltas (x, y, z) of its quantised position from the previous one (the
//               first from the quantised start).
constexpr char kMagic[8] = {'M', 'G', 'S', 'H', 'O', 'T', 'S', '1'};
// 8 bytes of magic and two 32-bit numbers, 16 in all.
constexpr std::size_t kHeader = sizeof(kMagic) + 8;
// Nothing the game writes comes near these; a count beyond them is damage.
constexpr std::uint64_t kMaxTracks = 64;
// The limits are checked before memory is set aside, so a damaged count cannot ask for a huge
// allocation.
constexpr std::uint64_t kMaxShots = 4096;
constexpr std::uint64_t kMaxSamples = 1u << 20;

// Works a byte at a time, low bit first, with a table built on the first call. The register starts
// inverted and is inverted again at the end, so empty input gives 0.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint8_t b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

class Writer {
public:
    std::vector<std::uint8_t> out;
    // Seven bits per byte, lowest first, with the top bit set while more follow. 300 becomes AC
    // 02, and anything below 128 takes one byte.
    void Varint(std::uint64_t v) {
        while (v >= 0x80) {
            out.push_back(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        out.push_back(static_cast<std::uint8_t>(v));
    }
    // Folds the sign into the lowest bit, so small negative numbers stay short too: 0, -1, 1, -2
    // become 0, 1, 2, 3.
    void Signed(std::int64_t v) { Varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63)); }
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // Stores the exact bits, so the start position reads back unchanged, which the sample
    // differences rely on.
    void F32(float f) {
        std::uint32_t v;
        std::memcpy(&v, &f, 4);
        U32(v);
    }
};

// A failure sticks: it clears ok and moves to the end, so later reads fail as well. Callers can
// therefore read several values in a row and test ok once, before they use a count.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> b) : bytes(b) {}
    bool ok = true;
    // Also true after a failure, so it says nothing about success without ok.
    bool AtEnd() const { return at == bytes.size(); }
    std::uint64_t Varint() {
        std::uint64_t v = 0;
        // At most ten bytes, for shifts 0 to 63; a tenth byte that still announces another is a
        // failure.
        for (int shift = 0; shift < 64; shift += 7) {
            if (at >= bytes.size()) return Fail();
            const std::uint8_t b = bytes[at++];
            v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        return Fail();
    }
    std::int64_t Signed() {
        const std::uint64_t v = Varint();
        // Undoes the folding: 3 gives 1 ^ -1, which is -2.
        return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
    }
    std::uint32_t U32() {
        if (bytes.size() - at < 4) return static_cast<std::uint32_t>(Fail());
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes[at++]) << (8 * i);
        return v;
    }
    float F32() {
        const std::uint32_t v = U32();
        float f;
        std::memcpy(&f, &v, 4);
        // NaN and infinity count as damage, as no later arithmetic on positions could use them.
        if (!std::isfinite(f)) Fail();
        return f;
    }

private:
    std::uint64_t Fail() {
        ok = false;
        at = bytes.size();
        return 0;
    }
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

struct Grid {
    std::int64_t x, y, z;
};

Grid Quantise(const engine::Vec3& p) {
    auto q = [](float v) { return static_cast<std::int64_t>(std::llround(static_cast<double>(v) / kQuantum)); };
    return {q(p.x), q(p.y), q(p.z)};
}

engine::Vec3 FromGrid(const Grid& g) {
    return {static_cast<float>(static_cast<double>(g.x) * kQuantum), static_cast<float>(static_cast<double>(g.y) * kQuantum),
            static_cast<float>(static_cast<double>(g.z) * kQuantum)};
}

// Quantised coordinates stay far inside what a float position can mean; beyond that a
// value is damage, not a place.
constexpr std::int64_t kMaxGrid = static_cast<std::int64_t>(1e6 / kQuantum);

// Keeps every stride-th sample and always the last: 10 samples at stride 4 keep 0, 4, 8 and 9, so
// the path still ends where it was recorded to end. With 9 samples, 8 is already the last and is
// not added twice. A stride below 1 counts as 1.
void WriteShot(Writer& w, const ShotRecord& shot, int stride) {
    for (float f : {shot.start.x, shot.start.y, shot.start.z}) w.F32(f);
    for (float f : {shot.cameraRotation.x, shot.cameraRotation.y, shot.cameraRotation.z, shot.cameraRotation.w}) w.F32(f);
    for (float f : {shot.direction.x, shot.direction.y, shot.direction.z}) w.F32(f);
    w.F32(shot.strength);
    std::vector<std::size_t> kept;
    const std::size_t n = shot.samples.size();
    const std::size_t step = static_cast<std::size_t>(stride < 1 ? 1 : stride);
    for (std::size_t i = 0; i < n; i += step) kept.push_back(i);
    if (n > 0 && kept.back() != n - 1) kept.push_back(n - 1);
    w.Varint(kept.size());
    Grid previous = Quantise(shot.start);
    for (std::size_t i : kept) {
        // Each sample is rounded on its own and the differences are taken between grid points, so
        // rounding errors do not add up along the path.
        const Grid g = Quantise(shot.samples[i]);
        w.Signed(g.x - previous.x);
        w.Signed(g.y - previous.y);
        w.Signed(g.z - previous.z);
        previous = g;
    }
}

bool ReadShot(Reader& r, ShotRecord& shot) {
    shot.start = {r.F32(), r.F32(), r.F32()};
    // Read into locals first, because C++ leaves the order of function arguments open. The braced
    // lists above and below are evaluated left to right.
    const float x = r.F32(), y = r.F32(), z = r.F32(), qw = r.F32();
    shot.cameraRotation = engine::math::MakeQuat(x, y, z, qw);
    shot.direction = {r.F32(), r.F32(), r.F32()};
    shot.strength = r.F32();
    const std::uint64_t count = r.Varint();
    if (!r.ok || count > kMaxSamples) return false;
    shot.samples.reserve(static_cast<std::size_t>(count));
    // Same starting point as in WriteShot, since the first difference was taken from the rounded
    // start.
    Grid g = Quantise(shot.start);
    for (std::uint64_t i = 0; i < count && r.ok; ++i) {
        g.x += r.Signed();
        g.y += r.Signed();
        g.z += r.Signed();
        // Tested after every sample, because differences that each look plausible can still add up
        // to a place far outside.
        if (std::llabs(g.x) > kMaxGrid || std::llabs(g.y) > kMaxGrid || std::llabs(g.z) > kMaxGrid) return false;
        shot.samples.push_back(FromGrid(g));
    }
    return r.ok;
}

}  // namespace

// The payload is complete before the header is written, as the header holds its length and
// checksum. The stride thins out samples only; tracks, shots and strokes are all kept.
std::vector<std::uint8_t> Encode(const ShotBook& book, int stride) {
    Writer payload;
    payload.Varint(book.tracks.size());
    for (const ShotBook::TrackShots& track : book.tracks) {
        payload.Signed(track.strokes);
        payload.Varint(track.shots.size());
        for (const ShotRecord& shot : track.shots) WriteShot(payload, shot, stride);
    }
    Writer file;
    file.out.assign(std::begin(kMagic), std::end(kMagic));
    file.U32(static_cast<std::uint32_t>(payload.out.size()));
    file.U32(Crc32(payload.out));
    file.out.insert(file.out.end(), payload.out.begin(), payload.out.end());
    // out is a member, not a local variable, so without the move it would be copied.
    return std::move(file.out);
}

// Gives a whole book or nothing: a fault found late still discards the tracks read before it. The
// reason is written only on failure, and error may be null.
std::optional<ShotBook> Decode(std::span<const std::uint8_t> bytes, std::string* error) {
    auto fail = [error](const char* why) -> std::optional<ShotBook> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (bytes.size() < kHeader || std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) != 0) return fail("not a shot file");
    Reader header(bytes.subspan(sizeof(kMagic), 8));
    const std::uint32_t length = header.U32();
    const std::uint32_t crc = header.U32();
    // A file of 116 bytes must state a length of 100. The size test above keeps this subtraction
    // from wrapping.
    if (bytes.size() - kHeader != length) return fail("its length does not match");
    const std::span<const std::uint8_t> payload = bytes.subspan(kHeader);
    if (Crc32(payload) != crc) return fail("its checksum does not match");

    Reader r(payload);
    ShotBook book;
    const std::uint64_t trackCount = r.Varint();
    if (!r.ok || trackCount > kMaxTracks) return fail("too many tracks");
    book.tracks.resize(static_cast<std::size_t>(trackCount));
    for (ShotBook::TrackShots& track : book.tracks) {
        const std::int64_t strokes = r.Signed();
        // A failed read returns 0 and passes this range, but the test of ok after the next read
        // catches it.
        if (strokes < -1 || strokes > std::numeric_limits<int>::max()) return fail("a stroke count out of range");
        track.strokes = static_cast<int>(strokes);
        const std::uint64_t shots = r.Varint();
        if (!r.ok || shots > kMaxShots) return fail("too many shots");
        track.shots.resize(static_cast<std::size_t>(shots));
        for (ShotRecord& shot : track.shots)
            if (!ReadShot(r, shot)) return fail("a damaged shot");
    }
    // The payload must be used up exactly. Both tests are needed, because a failed read also
    // leaves the reader at the end.
    if (!r.ok || !r.AtEnd()) return fail("trailing or missing bytes");
    return book;
}

// Always returns a book, empty when none can be had. A missing file is normal and goes unreported,
// an unreadable one is left in place with a warning, and one that cannot be decoded is moved
// aside.
ShotBook Load(const std::string& name) {
    const std::filesystem::path path = engine::DataFolder::File(name);
    std::error_code ec;
    // With an error code the check does not throw; if it fails, the file is treated as missing.
    if (!std::filesystem::exists(path, ec)) return {};
    std::optional<std::vector<std::uint8_t>> bytes = engine::ReadFileBytes(path);
    if (!bytes) {
        engine::Log::Warning("Shots: cannot read " + path.string() + "; going on without it");
        return {};
    }
    std::string why;
    std::optional<ShotBook> book = Decode(*bytes, &why);
    if (book) return std::move(*book);
    const std::filesystem::path aside = engine::MoveAsideCorrupt(path);
    engine::Log::Warning("Shots: " + path.string() + " cannot be decoded (" + why + "); " +
                         (aside.empty() ? std::string("could not move it aside") : "moved aside to " + aside.string()));
    return {};
}

// A failed write is logged and reported as false, and the caller's book is untouched either way.
bool Save(const std::string& name, const ShotBook& book, int stride) {
    const std::filesystem::path path = engine::DataFolder::File(name);
    const engine::WriteResult written = engine::WriteFileAtomic(path, Encode(book, stride));
    if (!written) engine::Log::Error("Shots: cannot save " + path.string() + ": " + written.error);
    return written.ok;
}

}  // namespace shotfile
