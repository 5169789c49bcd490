#pragma once
// The folder the game's read-only content comes from (courses, sounds, remote-config
// defaults, achievement definitions, credits).
//
// An installed game finds it next to its binary, under <prefix>/share/<game>/content; a
// game run from the build tree uses the checkout's content/ folder that the build names.
// The program picks one at start (Locate) and everything that reads content asks Path().
// Main thread only.

#include <filesystem>
#include <optional>
#include <vector>

namespace engine {

class ContentFolder {
public:
    /// The folder in use: the one set last, else the checkout's content folder.
    static const std::filesystem::path& Path();
    /// Path() / name.
    static std::filesystem::path File(const std::filesystem::path& name);
    /// Use this folder from now on (empty path: back to the checkout's).
    static void Set(const std::filesystem::path& folder);

    /// The checkout's content folder, as the build named it.
    static std::filesystem::path Checkout();
    /// Where an install puts the content for a binary in `binaryDir`:
    /// <binaryDir>/../share/<game>/content.
    static std::filesystem::path Installed(const std::filesystem::path& binaryDir);

    /// The first of `candidates` that holds `probe` (a file every content folder has), or
    /// nullopt when none does.
    static std::optional<std::filesystem::path> FirstHolding(const std::vector<std::filesystem::path>& candidates,
                                                             const std::filesystem::path& probe);
};

}  // namespace engine
