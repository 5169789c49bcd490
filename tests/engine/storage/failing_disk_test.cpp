// Writes to a disk that is full (no space, or no inodes), read-only, or not there: the old
// file stays whole, and the failure says which of these it is, so the player can be told.
// The disks are real tmpfs mounts in a child process, so the checks hold for root too.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <variant>

#include "engine/storage/atomic_file.h"
#include "engine/storage/save_health.h"
#include "tests/support/scratch_mount.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

constexpr std::string_view kOld = "the old save";

// Child exit status: 10 * kind + 1 when the old file is still whole.
int Outcome(const WriteResult& r, const std::filesystem::path& file) {
    if (r.ok) return 70;
    const auto text = ReadFileText(file);
    return 10 * static_cast<int>(r.kind) + (text && *text == kOld ? 1 : 0);
}

// Fills the mount with one file until a write is refused.
void Fill(const std::filesystem::path& folder) {
    const int fd = ::open((folder / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const std::string block(4096, 'x');
    while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
    }
    if (fd >= 0) ::close(fd);
}

int Expected(WriteError kind) { return 10 * static_cast<int>(kind) + 1; }

TEST(FailingDisk, EachFailureKeepsTheOldFileAndNamesItsKind) {
    struct Case {
        const char* what;
        const char* mountOptions;
        void (*spoil)(const std::filesystem::path& folder);
        WriteError kind;
    };
    const Case cases[] = {
        {"no space left", "size=64k", Fill, WriteError::DiskFull},
        {"no inodes left", "size=1m,nr_inodes=4",
         [](const std::filesystem::path& folder) {
             for (int i = 0; i < 8; ++i) std::ofstream(folder / ("f" + std::to_string(i))) << "x";
         },
         WriteError::DiskFull},
        {"read-only", "size=64k", [](const std::filesystem::path& folder) { testing::RemountReadOnly(folder); },
         WriteError::ReadOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = testing::RunOnScratchMount(c.mountOptions, [&](const std::filesystem::path& folder) {
            const auto file = folder / "park.dat";
            if (!WriteFileAtomic(file, kOld)) return 71;
            c.spoil(folder);
            return Outcome(WriteFileAtomic(file, std::string(16 * 1024, 'n')), file);
        });
        if (const auto* unavailable = std::get_if<testing::ScratchMountUnavailable>(&result))
            GTEST_SKIP() << "cannot make a small disk here: " << unavailable->reason;
        EXPECT_EQ(std::get<int>(result), Expected(c.kind)) << "10 x kind + 1 when the old file is whole";
    }
}

// A file where the data folder should be: nobody, root included, can write in it.
TEST(FailingDisk, AFileWhereTheFolderShouldBeIsReadOnly) {
    testing::TempDataFolder folder;
    std::ofstream(folder.File("blocked")) << "not a folder";
    const WriteResult r = WriteFileAtomic(folder.File("blocked") / "park.dat", std::string_view("new"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.kind, WriteError::ReadOnly) << r.error;
    EXPECT_EQ(*ReadFileText(folder.File("blocked")), "not a folder");
}

TEST(SaveHealth, ANoticeAtTheFirstFailureAndAgainAfterASuccess) {
    SaveHealth::Reset();
    const WriteResult ok{true, {}, WriteError::None};
    const WriteResult full{false, "full", WriteError::DiskFull};
    const WriteResult readOnly{false, "ro", WriteError::ReadOnly};
    struct Step {
        const WriteResult* report;  // null: just ask
        std::optional<WriteError> notice;
    };
    const Step steps[] = {
        {&ok, std::nullopt},                    // saving works: nothing to say
        {&full, WriteError::DiskFull},          // the first failure
        {&full, std::nullopt},                  // the same trouble again: said already
        {&readOnly, std::nullopt},              // still failing
        {&ok, std::nullopt},                    // it works again
        {&readOnly, WriteError::ReadOnly},      // and fails once more: told again
        {nullptr, std::nullopt},                // asked twice: once only
    };
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("step " + std::to_string(++i));
        if (s.report) SaveHealth::Report(*s.report);
        EXPECT_EQ(SaveHealth::TakeNotice(), s.notice);
    }
    EXPECT_TRUE(SaveHealth::Failing());
    SaveHealth::Reset();
}

}  // namespace
}  // namespace engine
