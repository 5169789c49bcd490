// The data folder is absolute however it was given, so every file path built from it is
// joined once and stays put when the working directory changes.
#include "engine/storage/data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "tests/engine/storage/nrbf_test_util.h"

namespace fs = std::filesystem;
using engine::DataFolder;

namespace {

// Runs a test body in `dir` as the working directory, with the environment as given, and
// puts both back.
class Elsewhere {
public:
    explicit Elsewhere(const fs::path& dir) : before_(fs::current_path()) { fs::current_path(dir); }
    ~Elsewhere() {
        fs::current_path(before_);
        DataFolder::SetOverride({});
    }

private:
    fs::path before_;
};

class Env {
public:
    Env(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~Env() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

TEST(DataFolder, ARelativeOverrideIsMadeAbsoluteOnceAndJoinedOnce) {
    storage_test::TempDataFolder tmp;
    Elsewhere in(tmp.Path());
    DataFolder::SetOverride("rel");
    fs::current_path(tmp.Path() / "..");  // a later change of directory changes nothing
    const fs::path records = DataFolder::File("records.dat");
    EXPECT_TRUE(records.is_absolute()) << records;
    EXPECT_EQ(records, (tmp.Path() / "rel" / "records.dat").lexically_normal());
    EXPECT_EQ(DataFolder::File(records), records) << "a full path joined again stays the same file";
    EXPECT_TRUE(fs::is_directory(tmp.Path() / "rel"));
    EXPECT_FALSE(fs::exists(tmp.Path() / "rel" / "rel"));
}

TEST(DataFolder, ARelativeXdgDataHomeIsIgnoredForHome) {
    storage_test::TempDataFolder tmp;
    Elsewhere in(tmp.Path());
    DataFolder::SetOverride({});
    Env xdg("XDG_DATA_HOME", "relative/data");
    Env home("HOME", (tmp.Path() / "home").c_str());
    engine::LogCapture log;
    const fs::path folder = DataFolder::Path();
    EXPECT_EQ(folder, (tmp.Path() / "home" / ".local" / "share" / "minigolf").lexically_normal());
    EXPECT_TRUE(log.Contains("XDG_DATA_HOME is not an absolute path"));
    EXPECT_FALSE(fs::exists(tmp.Path() / "relative"));
    // Every save asks for the folder again: the complaint is made once, not at each save.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(DataFolder::File("park.dat"), folder / "park.dat");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}
