#include "engine/storage/data_folder.h"

#include <cstdlib>
#include <set>
#include <string>
#include <system_error>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr const char* kAppFolder = "minigolf";

std::filesystem::path& Override() {
    static std::filesystem::path folder;
    return folder;
}

// Made absolute once, when chosen: a relative folder would otherwise be joined again by
// whoever builds a path from a path (and move with the working directory).
std::filesystem::path Absolute(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
    return (ec ? folder : absolute).lexically_normal();
}

// The folder is looked up at every save, and the environment does not change under a running
// game: a complaint about it is worth one line, not one a save.
void WarnOnce(const std::string& text) {
    static std::set<std::string> given;
    if (given.insert(text).second) Log::Warning(text);
}

std::filesystem::path DefaultFolder() {
#if defined(__EMSCRIPTEN__)
    return "/data";  // the page mounts IndexedDB here before the game starts
#endif
    // The base directory rules: a relative XDG_DATA_HOME is invalid and ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        if (std::filesystem::path(xdg).is_absolute()) return std::filesystem::path(xdg) / kAppFolder;
        WarnOnce(std::string("DataFolder: XDG_DATA_HOME is not an absolute path (") + xdg + "); ignoring it");
    }
    if (const char* home = std::getenv("HOME"); home && *home)
        return Absolute(std::filesystem::path(home) / ".local" / "share" / kAppFolder);
    WarnOnce("DataFolder: neither XDG_DATA_HOME nor HOME is set; using the working directory");
    return std::filesystem::current_path() / kAppFolder;
}

}  // namespace

std::filesystem::path DataFolder::Path() {
    std::filesystem::path folder = Override().empty() ? DefaultFolder() : Override();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) Log::Error("DataFolder: cannot create " + folder.string() + ": " + ec.message());
    return folder;
}

std::filesystem::path DataFolder::File(const std::filesystem::path& name) { return Path() / name; }

void DataFolder::SetOverride(const std::filesystem::path& folder) {
    Override() = folder.empty() ? folder : Absolute(folder);
}

}  // namespace engine
