/*
 * Turns the .json files of a folder into a numbered list of courses, kept in one static vector
 * that the methods share. Scan empties that list, gathers and sorts the file names, then gives
 * each kept file an id and a level and parses it. An entry's level is kFirstLevel plus its place
 * in the list, which ByLevel relies on to find it again. Scan and Clear destroy the entries, so
 * pointers to them must not be held across either call.
 */
#include "game/course/extra_courses.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "engine/core/log.h"
#include "engine/storage/data_folder.h"
#include "game/scenes/track_kit/course_parser.h"

namespace game {

namespace {
std::vector<ExtraCourse>& Registry() {
    static std::vector<ExtraCourse> courses;
    return courses;
}
}  // namespace

int ExtraCourse::Par() const {
    int par = 0;
    if (course)
        for (const trackkit::TrackDef& t : course->tracks) par += t.par;
    return par;
}

// A run of other characters becomes one '_', dropped at either end: "My  Course (1)" gives
// "my_course_1".
std::string ExtraCourses::Reduce(const std::string& stem) {
    std::string id;
    for (const char c : stem) {
        if (id.size() >= kMaxStemLength) break;
        if (c >= 'A' && c <= 'Z')
            id += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')
            id += c;
        else if (!id.empty() && id.back() != '_')
            id += '_';
    }
    while (!id.empty() && id.back() == '_') id.pop_back();
    return id.empty() ? "course" : id;
}

void ExtraCourses::Scan(const std::filesystem::path& folder) {
    std::vector<ExtraCourse>& courses = Registry();
    courses.clear();
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return;

    std::vector<std::filesystem::path> files;
    // The error_code overloads keep a file system error from throwing; a failed step ends the loop
    // with the files found so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // symlink_status: a link is not followed out of the folder.
        const std::filesystem::file_status status = it->symlink_status(ec);
        if (ec || !std::filesystem::is_regular_file(status)) continue;
        if (it->path().extension() != ".json") continue;
        files.push_back(it->path());
    }
    // Directory order is unspecified; sorting makes the cut, the "-2" suffixes and the levels
    // repeatable.
    std::sort(files.begin(), files.end());
    if (files.size() > static_cast<std::size_t>(kMaxFiles)) {
        engine::Log::Warning("Courses: " + std::to_string(files.size()) + " course files in " + folder.string() +
                             "; only the first " + std::to_string(kMaxFiles) + " are read");
        files.resize(kMaxFiles);
    }

    std::set<std::string> taken;
    for (const std::filesystem::path& file : files) {
        ExtraCourse entry;
        entry.file = file;
        const std::string base = Reduce(file.stem().string());
        entry.id = base;
        // Tries suffixes until one is free: with "a_b" and "a_b-2" taken, another "a_b" becomes
        // "a_b-3". The suffix comes after the length cut, so an id can exceed kMaxStemLength.
        for (int n = 2; taken.count(entry.id); ++n) entry.id = base + "-" + std::to_string(n);
        taken.insert(entry.id);
        // Broken files take a level too, so levels have no gaps.
        entry.level = kFirstLevel + static_cast<int>(courses.size());
        trackkit::CourseResult parsed = trackkit::LoadCourseFile(file);
        if (parsed.ok()) {
            entry.course = std::move(parsed.course);
        } else {
            entry.error = parsed.errors.empty() ? "cannot be read" : parsed.errors.front().Message();
            if (parsed.errors.size() > 1)
                entry.error += " (and " + std::to_string(parsed.errors.size() - 1) + " more)";
        }
        engine::Log::Info("Courses: " + file.filename().string() + (entry.ok() ? " read as course " : " is broken, card ") +
                          std::to_string(entry.level));
        courses.push_back(std::move(entry));
    }
}

void ExtraCourses::ScanDataFolder() { Scan(engine::DataFolder::File("courses")); }

void ExtraCourses::Clear() { Registry().clear(); }

const std::vector<ExtraCourse>& ExtraCourses::All() { return Registry(); }

const ExtraCourse* ExtraCourses::ByLevel(int level) {
    // Level 3 gives index 1. The entry found may be a broken one, so callers need to check ok().
    const int i = level - kFirstLevel;
    const std::vector<ExtraCourse>& courses = Registry();
    return i >= 0 && i < static_cast<int>(courses.size()) ? &courses[static_cast<std::size_t>(i)] : nullptr;
}

}  // namespace game
