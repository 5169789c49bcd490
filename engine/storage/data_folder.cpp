#include "engine/storage/data_folder.h"

#include <cstdlib>
#include <system_error>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr const char* kAppFolder = "minigolf";

std::filesystem::path& Override() {
    static std::filesystem::path folder;
    return folder;
}

std::filesystem::path DefaultFolder() {
#if defined(__EMSCRIPTEN__)
    return "/data";  // the page mounts IndexedDB here before the game starts
#endif
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / kAppFolder;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / kAppFolder;
    Log::Warning("DataFolder: neither XDG_DATA_HOME nor HOME is set; using the working directory");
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

void DataFolder::SetOverride(const std::filesystem::path& folder) { Override() = folder; }

}  // namespace engine
