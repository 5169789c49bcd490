/*
 * Keeps a table of best stroke counts, indexed by course and then track, in memory and mirrors it
 * to a JSON file. The first call of Instance() loads the file; after that lookups are answered
 * from memory, and an improvement goes into the table and then rewrites the whole file. Loading is
 * all or nothing: one bad entry rejects the file and the table stays empty.
 */
#include "game/practice/track_bests.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/data_folder.h"

namespace {

// Far more than any course holds; a list longer than this is not a file of ours.
constexpr std::size_t kMaxTracks = 64;
// Limits both what Offer() takes and what Load() accepts; lowering it would make Load() reject
// files that hold more courses.
constexpr std::size_t kMaxCourses = 16;

// The pointer sits behind a function so that it can be emptied and filled again; a plain static
// object could not be rebuilt within one run.
std::unique_ptr<TrackBests>& Slot() {
    static std::unique_ptr<TrackBests> instance;
    return instance;
}

}  // namespace

TrackBests& TrackBests::Instance() {
    auto& slot = Slot();
    if (!slot) slot.reset(new TrackBests());
    return *slot;
}

void TrackBests::ResetForTests() { Slot().reset(); }

TrackBests::TrackBests() { Load(); }

// The table grows only as far as results reach, so an index past its end means "none" and gives
// -1, like a stored -1.
int TrackBests::Best(int level, int track) const {
    if (level < 0 || track < 0 || level >= static_cast<int>(courses.size())) return -1;
    const std::vector<int>& c = courses[static_cast<std::size_t>(level)];
    return track < static_cast<int>(c.size()) ? c[static_cast<std::size_t>(track)] : -1;
}

bool TrackBests::Offer(int level, int track, int strokes) {
    if (level < 0 || track < 0 || strokes < 1 || static_cast<std::size_t>(level) >= kMaxCourses ||
        static_cast<std::size_t>(track) >= kMaxTracks)
        return false;
    const int best = Best(level, track);
    // A tie is refused too, so equal strokes cause no write.
    if (best != -1 && best <= strokes) return false;
    if (courses.size() <= static_cast<std::size_t>(level)) courses.resize(static_cast<std::size_t>(level) + 1);
    std::vector<int>& c = courses[static_cast<std::size_t>(level)];
    // Skipped tracks are filled with -1: a first result of 3 strokes on track 2 of an empty course
    // gives [-1, -1, 3].
    if (c.size() <= static_cast<std::size_t>(track)) c.resize(static_cast<std::size_t>(track) + 1, -1);
    c[static_cast<std::size_t>(track)] = strokes;
    Save();
    return true;
}

void TrackBests::Load() {
    courses.clear();
    const std::filesystem::path path = engine::DataFolder::File(kFileName);
    std::error_code ec;
    // With an error code the check does not throw; if it fails, the file counts as absent.
    if (!std::filesystem::exists(path, ec)) return;
    const std::optional<std::string> text = engine::ReadFileText(path);
    if (!text) {
        engine::Log::Warning("TrackBests: cannot read " + path.string() + "; going on without it");
        return;
    }
    // {"courses": [[3, 2, -1, ...], [...]]}: per course, per track, -1 for never holed.
    const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    // Parsing runs without exceptions, and bad text yields a value that is not an object. The
    // order of the tests matters, as the key may be read only once it is known to exist.
    bool good = doc.is_object() && doc.contains("courses") && doc["courses"].is_array() &&
                doc["courses"].size() <= kMaxCourses;
    // Rows are gathered apart from the table, so a bad value in a late row leaves no half-read
    // bests behind.
    std::vector<std::vector<int>> read;
    if (good)
        for (const nlohmann::json& course : doc["courses"]) {
            if (!course.is_array() || course.size() > kMaxTracks) {
                good = false;
                break;
            }
            std::vector<int>& tracks = read.emplace_back();
            for (const nlohmann::json& v : course) {
                // The type is tested first because get() throws on a string. Zero is refused since
                // Offer() takes no result below 1 and "none" is -1.
                if (!v.is_number_integer() || v.get<long long>() < -1 || v.get<long long>() == 0 ||
                    v.get<long long>() > 1000) {
                    good = false;
                    break;
                }
                tracks.push_back(v.get<int>());
            }
            if (!good) break;
        }
    if (good) {
        courses = std::move(read);
        return;
    }
    // Moved away before anything else is saved, since the next Save() writes to this same path.
    const std::filesystem::path aside = engine::MoveAsideCorrupt(path);
    engine::Log::Warning("TrackBests: " + path.string() + " is not a bests file; " +
                         (aside.empty() ? std::string("could not move it aside") : "moved aside to " + aside.string()) +
                         "; starting without bests");
}

bool TrackBests::Save() const {
    nlohmann::json doc;
    doc["courses"] = courses;
    const std::filesystem::path path = engine::DataFolder::File(kFileName);
    const engine::WriteResult written = engine::WriteFileAtomic(path, doc.dump() + "\n");
    if (!written) engine::Log::Error("TrackBests: cannot save " + path.string() + ": " + written.error);
    return written.ok;
}
