/*
 * Exercises the static key-value store Preferences against a temporary data folder: setters, typed
 * getters with defaults, deletion, saving, reloading, damaged files and failed saves. The store is
 * shared by the whole process, so the fixture reloads it before and after each test. A typical
 * test sets values, calls Save, then Reload, and checks what came back from preferences.json;
 * without the Reload a getter would only show the value still in memory. The failure tests also
 * watch the log through LogCapture.
 */
#include "engine/storage/preferences.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/engine/storage/nrbf_test_util.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::Preferences;

namespace {

class PreferencesTest : public ::testing::Test {
protected:
    // folder_ is built with the fixture, before SetUp runs, so this reload already looks in the
    // new folder and drops values left by an earlier test.
    void SetUp() override { Preferences::Reload(); }
    void TearDown() override { Preferences::Reload(); }

    storage_test::TempDataFolder folder_;
};

void WriteText(const std::filesystem::path& path, std::string_view text) {
    // An ASSERT inside a helper returns from the helper only; the calling test is marked failed
    // but carries on.
    ASSERT_TRUE(engine::WriteFileAtomic(path, text));
}

}  // namespace

TEST_F(PreferencesTest, SettersChangeMemoryOnlyUntilSave) {
    Preferences::SetInt("quality", 3);
    Preferences::SetFloat("sfxVolume", 0.1f);
    // A non-ASCII letter in UTF-8, double quotes and a newline: characters the JSON text must
    // escape or keep as they are for the same bytes to come back.
    Preferences::SetString("name", "Ren\xc3\xa9 \"the\" putter\n");
    EXPECT_EQ(Preferences::GetInt("quality"), 3);
    EXPECT_FALSE(std::filesystem::exists(Preferences::FilePath()));

    Preferences::Reload();  // unsaved changes are gone
    EXPECT_FALSE(Preferences::HasKey("quality"));

    Preferences::SetInt("quality", 3);
    Preferences::SetFloat("sfxVolume", 0.1f);
    Preferences::SetString("name", "Ren\xc3\xa9 \"the\" putter\n");
    ASSERT_TRUE(Preferences::Save());
    EXPECT_EQ(Preferences::FilePath(), folder_.Path() / "preferences.json");
    Preferences::SetInt("quality", 1);  // after the save: memory only again

    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("quality"), 3);
    EXPECT_EQ(Preferences::GetFloat("sfxVolume"), 0.1f);  // exactly the float that was set
    EXPECT_EQ(Preferences::GetString("name"), "Ren\xc3\xa9 \"the\" putter\n");
}

TEST_F(PreferencesTest, DefaultsTypesAndDeletion) {
    EXPECT_EQ(Preferences::GetInt("missing", 7), 7);
    EXPECT_EQ(Preferences::GetFloat("missing", 0.5f), 0.5f);
    EXPECT_EQ(Preferences::GetString("missing", "dflt"), "dflt");

    Preferences::SetInt("k", 4);
    // The default comes back, not 4 converted to 4.0: a key holds one type at a time, and the
    // getter of the other type treats it as absent.
    EXPECT_EQ(Preferences::GetFloat("k", -1.0f), -1.0f);  // stored as an integer, read as a float
    Preferences::SetFloat("k", 2.5f);                      // replaces the integer
    EXPECT_EQ(Preferences::GetInt("k", -1), -1);
    EXPECT_EQ(Preferences::GetFloat("k"), 2.5f);

    Preferences::SetInt("a", 1);
    Preferences::SetInt("b", 2);
    Preferences::DeleteKey("a");
    EXPECT_FALSE(Preferences::HasKey("a"));
    EXPECT_TRUE(Preferences::HasKey("b"));
    ASSERT_TRUE(Preferences::Save());
    Preferences::Reload();
    EXPECT_FALSE(Preferences::HasKey("a"));
    EXPECT_EQ(Preferences::GetInt("b"), 2);

    // The file still holds b = 2 and k = 2.5 from the save above, so the checks after the reload
    // prove that the emptied store was written out.
    Preferences::DeleteAll();
    ASSERT_TRUE(Preferences::Save());
    Preferences::Reload();
    EXPECT_FALSE(Preferences::HasKey("b"));
    EXPECT_FALSE(Preferences::HasKey("k"));
}

TEST_F(PreferencesTest, LoadsLazilyFromTheCurrentDataFolder) {
    Preferences::SetInt("signedIn", 1);
    ASSERT_TRUE(Preferences::Save());

    storage_test::TempDataFolder other;  // now the data folder
    Preferences::Reload();
    EXPECT_FALSE(Preferences::HasKey("signedIn"));
    engine::DataFolder::SetOverride(folder_.Path());
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("signedIn"), 1);
}

TEST_F(PreferencesTest, AnUnreadableFileIsMovedAsideAndTheStoreStartsEmpty) {
    // Each text must be rejected as a whole. In the no-format case quality = 2 is well-formed, yet
    // HasKey must stay false; 4294967296 is 2^32, one more than 32 bits can hold.
    const char* const contents[] = {
        "",                                          // empty
        "\x01\x02 not json",                         // binary junk
        "[1, 2]",                                    // JSON but not an object
        "{\"int\": {\"quality\": 2}}",               // no format
        "{\"format\": 2, \"int\": {}}",              // a format we do not know
        "{\"format\": 1, \"int\": {\"q\": \"x\"}}",  // wrong value type
        "{\"format\": 1, \"int\": {\"q\": 4294967296}}",  // integer out of range
        "{\"format\": 1, \"float\": []}",            // section of the wrong kind
    };
    for (const char* text : contents) {
        SCOPED_TRACE(text);
        WriteText(Preferences::FilePath(), text);
        LogCapture log;
        Preferences::Reload();
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.Contains("moved aside"));
        EXPECT_FALSE(Preferences::HasKey("quality"));
        EXPECT_FALSE(std::filesystem::exists(Preferences::FilePath()));
        // The name is the same on each pass, so moving a file aside has to replace the one from
        // the pass before; its content is kept byte for byte.
        EXPECT_EQ(*engine::ReadFileText(folder_.Path() / "preferences.json.corrupt"), text);
    }
    // The store keeps working: a save writes a good file again.
    Preferences::SetInt("quality", 2);
    ASSERT_TRUE(Preferences::Save());
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("quality"), 2);
}

TEST_F(PreferencesTest, AFailedSaveLeavesTheOldFileAndKeepsTheChangesPending) {
    Preferences::SetInt("quality", 1);
    ASSERT_TRUE(Preferences::Save());
    const auto before = engine::ReadFileText(Preferences::FilePath());
    if (!folder_.MakeReadOnly()) GTEST_SKIP() << "running as root: a read-only folder still takes writes";

    Preferences::SetInt("quality", 5);
    LogCapture log;
    EXPECT_FALSE(Preferences::Save());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(engine::ReadFileText(Preferences::FilePath()), before);

    // No setter is called between the two saves, so the 5 is written only if the failed one left
    // it marked as unsaved.
    folder_.MakeWritable();
    EXPECT_TRUE(Preferences::Save());  // still pending, written now
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("quality"), 5);
}

TEST_F(PreferencesTest, AFailedSaveIsReported) {
    // A data folder that cannot exist (its path is a file) fails for root too.
    WriteText(folder_.Path() / "blocked", "x");
    engine::DataFolder::SetOverride(folder_.Path() / "blocked");
    Preferences::Reload();
    Preferences::SetInt("quality", 5);
    LogCapture log;
    EXPECT_FALSE(Preferences::Save());
    EXPECT_TRUE(log.Contains("Preferences: cannot save"));
    EXPECT_EQ(*engine::ReadFileText(folder_.Path() / "blocked"), "x");
}
