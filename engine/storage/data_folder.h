#pragma once
// The per-application persistent data folder: saved games, records, preferences, caches.
//
// $XDG_DATA_HOME/minigolf/ or ~/.local/share/minigolf/, unless overridden (the --data-dir
// flag, and every test). Created on first use. Main thread only.

#include <filesystem>

namespace engine {

class DataFolder {
public:
    /// The folder, created if missing; always an absolute path. Falls back to the working
    /// directory when neither XDG_DATA_HOME (absolute; a relative one is ignored with a
    /// warning line) nor HOME is set (with a warning line).
    static std::filesystem::path Path();
    /// Path() / name.
    static std::filesystem::path File(const std::filesystem::path& name);
    /// Use this folder from now on (empty path: back to the default). A relative folder is
    /// taken against the working directory of this call.
    static void SetOverride(const std::filesystem::path& folder);
};

}  // namespace engine
