#pragma once
// ExtraCourses: courses a player drops into "courses/" under the data folder. Each .json
// file there (the course file format of game/scenes/track_kit/course_parser.h) becomes one
// more card in the menu and one more course scene, after the two built-in courses: course
// index kFirstLevel for the first file in name order, and so on.
//
// A course file is outside input. Only its contents are parsed (bounded by the parser); the
// names of the files the game writes for it are made from its file name, reduced to
// lower-case letters, digits, '-' and '_' and cut to kMaxStemLength, with "-2", "-3" added
// where two files reduce to the same name: "course-<id>.dat" (its saved game) and
// "course-<id>.records" (its records). Nothing in a file can name a path. At most
// kMaxFiles files are read (the first in name order; the rest are logged and left out);
// only regular files count (no links, no folders). A file that cannot be read or parsed
// stays in the list with its error, so the menu can show it, and cannot be played.
//
// Scanned once, before the build list is made (Scan); main thread only.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/scenes/track_kit/course_data.h"

namespace game {

struct ExtraCourse {
    std::filesystem::path file;  // where it was read from
    std::string id;              // the reduced file name the game's own files are named by
    int level = 0;               // course index
    std::optional<trackkit::CourseDef> course;
    std::string error;           // why there is no course (first problem found), else empty

    bool ok() const { return course.has_value(); }
    std::string SaveFile() const { return "course-" + id + ".dat"; }
    std::string RecordsFile() const { return "course-" + id + ".records"; }
    std::string ScenePath() const { return "Scenes/Extra/" + id; }
    int Par() const;
};

class ExtraCourses {
public:
    static constexpr int kFirstLevel = 2;  // after the park and the rooftops
    static constexpr int kMaxFiles = 16;
    static constexpr std::size_t kMaxStemLength = 40;

    /// Reads `folder` (normally the data folder's "courses/"); a missing folder gives none.
    static void Scan(const std::filesystem::path& folder);
    /// Scan of the data folder's "courses/".
    static void ScanDataFolder();
    static void Clear();

    static const std::vector<ExtraCourse>& All();
    /// The extra course with this course index, or null.
    static const ExtraCourse* ByLevel(int level);

    /// The name a file called `stem` gives the game's own files: see above. Never empty.
    static std::string Reduce(const std::string& stem);
};

}  // namespace game
