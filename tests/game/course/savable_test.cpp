/*
 * Checks how a record travels to a file in the data folder and back: Save writes it, a Load reads
 * it, and ExpectSame compares the two field by field. A Load that finds no file, or one it cannot
 * use, still returns a default record, so the tests tell those cases apart by the captured log and
 * by what is left on disk. An unusable file is expected to be renamed with ".corrupt" added, which
 * frees the name for the next save. Each test gets its own temporary folder from the fixture, so
 * no file carries over between them.
 */
#include "game/course/savable.h"

#include <fstream>
#include <gtest/gtest.h>

#include "game/course/game_state_data.h"
#include "engine/storage/durable_storage.h"
#include "game/persistence/record_data.h"
#include "tests/engine/storage/nrbf_test_util.h"

using engine::LogCapture;
using engine::LogLevel;
using State = GameStateData::State;

namespace {

class SavableTest : public ::testing::Test {
protected:
    // Declared before park_ because members are built in this order and destroyed in reverse: the
    // folder is there for the whole life of park_.
    storage_test::TempDataFolder folder_;
    Savable<GameStateData> park_{"park.dat"};
};

// Sets each field that ExpectSame compares, so one that is lost on the way to disk has a value to
// be missed.
GameStateData Rolling() {
    GameStateData d;
    d.state = State::Rolling;
    d.currentTrackId = 3;
    d.trackHits = {2, 3, 4};
    d.currentTrackHits = 2;
    d.SetBallPosition({-10.8125f, 0.05f, 1.75f});
    d.SetCameraRotation(glm::quat(0.3084061f, 0.0543803f, 0.9352711f, -0.1649135f));
    d.relativeStrength = 0.73f;
    return d;
}

// Floats are compared exactly, with no tolerance, so a round trip must keep every bit. The
// capacity of trackHits counts too: equal items in a list with a different capacity fail.
void ExpectSame(const GameStateData& a, const GameStateData& b) {
    EXPECT_EQ(a.state, b.state);
    EXPECT_EQ(a.currentTrackId, b.currentTrackId);
    EXPECT_EQ(a.trackHits.Items(), b.trackHits.Items());
    EXPECT_EQ(a.trackHits.Capacity(), b.trackHits.Capacity());
    EXPECT_EQ(a.currentTrackHits, b.currentTrackHits);
    EXPECT_EQ(a.BallPosition(), b.BallPosition());
    EXPECT_EQ(a.CameraRotation(), b.CameraRotation());
    EXPECT_EQ(a.relativeStrength, b.relativeStrength);
}

}  // namespace

TEST_F(SavableTest, FileLivesInTheDataFolder) {
    EXPECT_EQ(park_.FileName(), folder_.Path() / "park.dat");
}

TEST_F(SavableTest, SaveLoadExistsDelete) {
    EXPECT_FALSE(park_.Exists());
    ExpectSame(park_.Load(), GameStateData());  // no file: a fresh record
    EXPECT_FALSE(park_.Exists());               // and loading does not create one

    // In the browser only a flush carries a write or a removal to IndexedDB: without one a
    // closed tab loses the save, or brings the deleted game back.
    unsigned long flushes = engine::DurableStorageFlushRequests();
    ASSERT_TRUE(park_.Save(Rolling()));
    EXPECT_EQ(engine::DurableStorageFlushRequests(), flushes + 1);
    EXPECT_TRUE(park_.Exists());
    // Read through a second object, so the record must come from the disk and not from anything
    // park_ might hold.
    ExpectSame(Savable<GameStateData>("park.dat").Load(), Rolling());
    EXPECT_FALSE(Savable<GameStateData>("rooftops.dat").Exists());

    // Counted afresh, since the save above has already raised the total by one.
    flushes = engine::DurableStorageFlushRequests();
    park_.Delete();
    EXPECT_FALSE(park_.Exists());
    EXPECT_EQ(engine::DurableStorageFlushRequests(), flushes + 1);
    LogCapture log;
    park_.Delete();  // missing: nothing happens
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SavableTest, ReadsAStreamFollowedByStaleBytes) {
    ASSERT_TRUE(engine::WriteFileAtomic(park_.FileName(), storage_test::Fixture("broken/trailing_overwrite.dat")));
    LogCapture log;
    ExpectSame(park_.Load(), GameStateData());
    // The expected record equals the default one, which a missing or rejected file would give as
    // well. Only the absent warning and the file still in place show that the stream was really
    // decoded.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_TRUE(park_.Exists());
}

TEST_F(SavableTest, UndecodableFilesAreMovedAsideAndReadAsMissing) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    // name, file content, a fragment of the warning
    const std::vector<Case> cases = {
        {"truncated", storage_test::Fixture("broken/trunc_gs_in_items.dat"), "error at offset 778"},
        {"empty", {}, "error at offset 0: empty stream"},
        {"records file", storage_test::Fixture("rd_empty.dat"), "not a GameStateData"},
        {"text", {'h', 'i', '\n'}, "not an MS-NRBF stream"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(engine::WriteFileAtomic(park_.FileName(), c.bytes));
        // A new capture each round, so the count of one belongs to this load alone.
        LogCapture log;
        ExpectSame(park_.Load(), GameStateData());
        ASSERT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.Contains(c.reason)) << log.Lines()[0].text;
        EXPECT_TRUE(log.Contains("moved aside to " + (folder_.Path() / "park.dat.corrupt").string()));
        EXPECT_FALSE(park_.Exists());
        // From the second case on, an older park.dat.corrupt is already there and has to be
        // replaced: after "empty" it must hold zero bytes, not those of "truncated".
        EXPECT_EQ(*engine::ReadFileBytes(folder_.Path() / "park.dat.corrupt"), c.bytes);
    }
    // The next save writes a good file beside the kept one.
    ASSERT_TRUE(park_.Save(Rolling()));
    ExpectSame(park_.Load(), Rolling());
}

TEST_F(SavableTest, AFailedSaveLogsAnErrorAndKeepsTheOldFile) {
    ASSERT_TRUE(park_.Save(Rolling()));
    const auto before = engine::ReadFileBytes(park_.FileName());
    if (!folder_.MakeReadOnly()) GTEST_SKIP() << "running as root: a read-only folder still takes writes";
    LogCapture log;
    EXPECT_FALSE(park_.Save(GameStateData()));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("Savable: cannot save"));
    folder_.MakeWritable();
    // The raw bytes must match, and the Load below must give Rolling(), not the default record
    // whose save was refused.
    EXPECT_EQ(engine::ReadFileBytes(park_.FileName()), before);
    ExpectSame(park_.Load(), Rolling());
}

TEST_F(SavableTest, AFailedSaveIsReportedAlsoWhenChmodCannotStopUs) {
    // The file's name is taken by a folder: the rename over it fails for root too.
    std::filesystem::create_directory(folder_.Path() / "rooftops.dat");
    Savable<GameStateData> rooftops("rooftops.dat");
    LogCapture log;
    EXPECT_FALSE(rooftops.Save(Rolling()));
    EXPECT_TRUE(log.Contains("Savable: cannot save"));
    EXPECT_TRUE(std::filesystem::is_directory(folder_.Path() / "rooftops.dat"));
    // No temporary file is left behind.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder_.Path())) ++entries;
    // The one entry is the rooftops.dat folder itself; park_ is never saved in this test.
    EXPECT_EQ(entries, 1);
}

TEST_F(SavableTest, WorksForTheRecordsFileToo) {
    Savable<RecordData> records("records.dat");
    RecordData fresh = records.Load();
    // With no file the lists are null pointers, not empty lists, so they need a check before use.
    EXPECT_EQ(fresh.records, nullptr);
    EXPECT_EQ(fresh.targetsReached, nullptr);

    RecordData data;
    data.records = std::make_shared<RecordData::CourseList>();
    data.records->Add(std::make_shared<RecordData::CourseStrokes>(RecordData::CourseStrokes{3, 4, -1}));
    data.targetsReached = std::make_shared<engine::List<bool>>(engine::List<bool>{true, false});
    ASSERT_TRUE(records.Save(data));
    RecordData back = records.Load();
    ASSERT_NE(back.records, nullptr);
    // Fatal on a mismatch, because the next line indexes the first element.
    ASSERT_EQ(back.records->Count(), 1);
    EXPECT_EQ((*back.records)[0]->Items(), (std::vector<std::int32_t>{3, 4, -1}));
    EXPECT_EQ(back.targetsReached->Items(), (std::vector<bool>{true, false}));
}

// A save that cannot be read now (here a folder stands where the file should be; as root a
// permission would not stop us) is kept aside rather than silently replaced by the next save.
TEST_F(SavableTest, AFileThatCannotBeReadIsKeptAsideNotOverwritten) {
    std::filesystem::create_directory(park_.FileName());
    { std::ofstream(park_.FileName() / "inside") << "old"; }
    LogCapture log;
    ExpectSame(park_.Load(), GameStateData());
    EXPECT_TRUE(log.Contains("cannot read"));
    EXPECT_TRUE(log.Contains("moved aside to " + (folder_.Path() / "park.dat.corrupt").string()));
    // The folder is moved whole, with its content.
    EXPECT_TRUE(std::filesystem::exists(folder_.Path() / "park.dat.corrupt" / "inside"));
    // Succeeds because Load has already moved the folder off the name; in the rooftops.dat test no
    // Load comes first, and the save fails.
    ASSERT_TRUE(park_.Save(Rolling()));
    ExpectSame(park_.Load(), Rolling());
}
