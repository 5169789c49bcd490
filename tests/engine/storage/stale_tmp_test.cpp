// The temporaries of saves that a killed run never finished are swept at the next start;
// nothing else in the folder is touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/storage/atomic_file.h"
#include "tests/engine/storage/nrbf_test_util.h"

namespace fs = std::filesystem;

TEST(StaleTemporaries, OnlyTheUnfinishedSavesGo) {
    storage_test::TempDataFolder tmp;
    auto touch = [&](const char* name) { std::ofstream(tmp.Path() / name) << "x"; };
    const char* stale[] = {".park.dat.tmpAb3xQ9", ".records.dat.tmp000000", ".prefs.json.tmpzzzzzz"};
    const char* kept[] = {"park.dat", "park.dat.corrupt", ".park.dat.tmp", "notes.tmp123456", ".tmp123456", "x.tmpAb3xQ9"};
    for (const char* n : stale) touch(n);
    for (const char* n : kept) touch(n);
    fs::create_directory(tmp.Path() / ".folder.tmpAAAAAA");

    EXPECT_EQ(engine::RemoveStaleTemporaries(tmp.Path()), 3);
    for (const char* n : stale) EXPECT_FALSE(fs::exists(tmp.Path() / n)) << n;
    for (const char* n : kept) EXPECT_TRUE(fs::exists(tmp.Path() / n)) << n;
    EXPECT_TRUE(fs::is_directory(tmp.Path() / ".folder.tmpAAAAAA"));
    EXPECT_EQ(engine::RemoveStaleTemporaries(tmp.Path() / "missing"), 0);
}
