#pragma once
// TempDataFolder: a fresh, empty persistent data folder for one test, removed afterwards.
// The preference store is re-read from it, so no test sees another's settings.

#include <filesystem>

namespace engine::testing {

class TempDataFolder {
public:
    TempDataFolder();
    ~TempDataFolder();
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path File(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace engine::testing
