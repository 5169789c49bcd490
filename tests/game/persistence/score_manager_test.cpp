/*
 * Runs ScoreManager through its singleton: stroke counts enter with SetProgress, SubmitProgress
 * turns them into a record and a records.dat file, and the getters read the record back. The
 * manager is reset around each test, and every test has its own temporary data folder, so nothing
 * passes from one test to the next. Tests that start from a file put it in place before they first
 * call Instance(), because that is when it is loaded. Achievements reported by submissions are
 * read back from local game services that are created on demand.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/errors.h"
#include "engine/services/local_game_services.h"
#include "game/achievements/gpgs_ids.h"
#include "game/course/savable.h"
#include "game/persistence/score_manager.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_world.h"

namespace {

// The macro must come from the build as a string literal, since nothing here defines it.
std::filesystem::path Fixture(const std::string& name) {
    return std::filesystem::path(MINIGOLF_TEST_DATA_DIR) / "nrbf" / name;
}

class ScoreManagerTest : public ::testing::Test {
protected:
    // googletest constructs the fixture before SetUp and destroys it after TearDown, so both
    // resets run while folder_ exists.
    void SetUp() override { ScoreManager::ResetForTests(); }
    void TearDown() override { ScoreManager::ResetForTests(); }

    // Signed-in local game services, so reports can be read back.
    engine::LocalGameServices& Services() {
        if (!services_) {
            // The raw pointer does not own the system; it is only a way back to the object that
            // AddSystem returned.
            services_ = &world_.engine().AddSystem<engine::LocalGameServices>(engine::LocalGameServicesSettings{
                .definitionsFile = std::filesystem::path(MINIGOLF_CONTENT_DIR) / "achievements.json"});
            // The second registration, under the interface type, goes with the concrete one that
            // AddSystem made.
            world_.engine().RegisterSystemAs<engine::GameServices>(services_);
            services_->SignIn([](bool) {});
            world_.Step(2);
        }
        return *services_;
    }
    // Returns a copy. An unknown id marks the test as failed but does not stop it, and the caller
    // goes on with a default entry.
    engine::AchievementEntry Entry(const char* id) {
        for (const auto& e : Services().Achievements())
            if (e.definition->id == id) return e;
        ADD_FAILURE() << "no achievement " << id;
        return {};
    }
    // The index in the vector is the track number, so {3, 2} sets tracks 0 and 1 and leaves the
    // others as they were. It does not clear an earlier play-through; a test that plays a level
    // again calls Init() first.
    void Play(int level, std::vector<int> strokes) {
        for (std::size_t t = 0; t < strokes.size(); ++t)
            ScoreManager::Instance().SetProgress(level, static_cast<int>(t), strokes[t]);
    }

    // Members are destroyed in reverse order, so the world goes first and the folder last. Keep
    // folder_ above world_.
    engine::testing::TempDataFolder folder_;
    engine::testing::TestWorld world_;
    engine::LocalGameServices* services_ = nullptr;
};

TEST_F(ScoreManagerTest, FirstStartWithoutAFile) {
    // A missing file is an ordinary first start: both levels answer with record 0 instead of an
    // error.
    ScoreManager& s = ScoreManager::Instance();
    for (int level : {0, 1}) {
        EXPECT_EQ(s.GetLevelRecord(level), 0);
        EXPECT_FALSE(s.GetLevelCompleted(level));
        EXPECT_FALSE(s.GetLevelTargetReached(level));
    }
    EXPECT_FALSE(std::filesystem::exists(folder_.File("records.dat"))) << "nothing written before Save";
    EXPECT_EQ(ScoreManager::DataFile(), folder_.path().string() + "/records.dat");
}

TEST_F(ScoreManagerTest, ProgressTotalsOnlyPlayedTracks) {
    // 3 + 2 + 4 + 1 + 5 = 15; the 13 tracks without strokes add nothing.
    Play(0, {3, 2, 4, 1, 5});
    EXPECT_EQ(ScoreManager::Instance().GetLevelProgress(0), 15);
    EXPECT_EQ(ScoreManager::Instance().GetLevelProgress(1), 0);
}

TEST_F(ScoreManagerTest, SubmitKeepsEqualAndTakesBetterPlayThroughs) {
    // Called only for its effect: the services have to exist before the first submission, or the
    // count of four at the end would miss reports.
    Services();
    std::vector<int> run(18, 2);  // total 36
    Play(1, run);
    ScoreManager::Instance().SubmitProgress(1);  // the first finished play-through always counts
    EXPECT_EQ(ScoreManager::Instance().GetLevelRecord(1), 36);
    EXPECT_TRUE(ScoreManager::Instance().GetLevelCompleted(1));
    ASSERT_TRUE(std::filesystem::exists(folder_.File("records.dat")));

    // One stroke more on one track: 3 + 17 * 2 = 37.
    run[0] = 3;  // 37: worse
    // Starts the next play-through. The record outlives this call, as the 36 below shows.
    ScoreManager::Instance().Init();
    Play(1, run);
    ScoreManager::Instance().SubmitProgress(1);
    EXPECT_EQ(ScoreManager::Instance().GetLevelRecord(1), 36);

    // Back to 18 twos, so the total is 36 again.
    run[0] = 2;
    run[5] = 2;  // equal: the stored per-track values stay
    run[17] = 2;
    ScoreManager::Instance().Init();
    Play(1, run);
    ScoreManager::Instance().SubmitProgress(1);
    EXPECT_EQ(ScoreManager::Instance().GetLevelRecord(1), 36);

    // One track drops from 2 to 1: 36 - 1 = 35.
    run[3] = 1;  // 35: better
    ScoreManager::Instance().Init();
    Play(1, run);
    ScoreManager::Instance().SubmitProgress(1);
    // With the instance dropped, the 35 can only come from records.dat, so this also proves that
    // SubmitProgress saved.
    ScoreManager::ResetForTests();  // read back from disk
    EXPECT_EQ(ScoreManager::Instance().GetLevelRecord(1), 35);

    // Each submission reported completion and counted one step, better or not.
    world_.Step(2);
    EXPECT_TRUE(Entry(GPGSIds::achievement_lunch_break_activity).unlocked);
    // Four submissions of level 1 were made, with totals 36, 37, 36 and 35, and each one adds a
    // step.
    EXPECT_EQ(Entry(GPGSIds::achievement_busy_lunch_breaks).currentSteps, 4);
    // Play on level 1 must leave this achievement alone.
    EXPECT_EQ(Entry(GPGSIds::achievement_busy_weekends).currentSteps, 0);
}

TEST_F(ScoreManagerTest, TheNextPlayThroughDoesNotEditTheRecord) {
    Play(0, std::vector<int>(18, 3));
    ScoreManager::Instance().SubmitProgress(0);
    // The record has to be a copy of the progress. If both shared one list, this 9 would replace a
    // 3 and turn the record of 54 into 60.
    ScoreManager::Instance().SetProgress(0, 0, 9);
    EXPECT_EQ(ScoreManager::Instance().GetLevelRecord(0), 54);
}

TEST_F(ScoreManagerTest, RangeErrorsNameTheParameterAndSayWhy) {
    // The value is optional because the SubmitProgress error carries none: its whole text arrives
    // as the parameter name, and the message is empty.
    struct Row {
        const char* call;
        std::function<void()> run;
        std::string param;
        std::optional<long long> value;
        std::string message;
    };
    ScoreManager& s = ScoreManager::Instance();
    // The texts differ from method to method and are compared exactly, spaces included. With two
    // levels and 18 tracks, level 2 and track 18 are the first values out of range. The call with
    // both arguments wrong pins the order of the checks: level before track.
    const Row rows[] = {
        {"GetLevelRecord(-1)", [&] { s.GetLevelRecord(-1); }, "level", -1, "level should be >=0 and <2(number of levels)"},
        {"GetLevelCompleted(2)", [&] { s.GetLevelCompleted(2); }, "level", 2, "level should be >=0 and <2(number of levels)"},
        {"GetLevelTargetReached(5)", [&] { s.GetLevelTargetReached(5); }, "level", 5,
         "level should be >= 0 and < 2 (number of levels)"},
        {"SetLevelTargetReached(-3)", [&] { s.SetLevelTargetReached(-3, true); }, "level", -3,
         "level should be >= 0 and < 2 (number of levels)"},
        {"GetLevelProgress(2)", [&] { s.GetLevelProgress(2); }, "level", 2, "level should be >=0"},
        {"SetProgress(2, 0, 3)", [&] { s.SetProgress(2, 0, 3); }, "level", 2,
         "level should be >= 0 and < GameManager.numberOfLevels"},
        {"SetProgress(0, 18, 3)", [&] { s.SetProgress(0, 18, 3); }, "track", 18, "track should be >= 0 and < 18"},
        {"SetProgress(5, 99, 3): level first", [&] { s.SetProgress(5, 99, 3); }, "level", 5,
         "level should be >= 0 and < GameManager.numberOfLevels"},
        {"SubmitProgress(2)", [&] { s.SubmitProgress(2); }, "SubmitProgress(): No records for level 2!", std::nullopt,
         ""},
    };
    for (const Row& row : rows) {
        try {
            // Another exception type is not caught here; it ends the loop and googletest reports
            // the test as failed.
            row.run();
            ADD_FAILURE() << row.call << " did not throw";
        } catch (const engine::ArgumentOutOfRangeError& e) {
            EXPECT_EQ(e.ParamName(), row.param) << row.call;
            EXPECT_EQ(e.ActualValue(), row.value) << row.call;
            EXPECT_EQ(e.Message(), row.message) << row.call;
        }
    }
}

TEST_F(ScoreManagerTest, LoadsMonoWrittenFiles) {
    struct Row {
        const char* fixture;
        int record0, record1;
        bool completed0, target0, target1;
    };
    // Expected values from the fixtures' .json dumps.
    const Row rows[] = {
        {"rd_empty.dat", 0, 0, false, false, false},
        {"rd_all_null.dat", 0, 0, false, false, false},
        {"rd_course0_complete.dat", 53, 0, true, true, false},
    };
    for (const Row& row : rows) {
        // Without this reset the manager would keep the data of the previous row and never read
        // the new file.
        ScoreManager::ResetForTests();
        // All rows share one folder, so overwriting is needed: from the second row on, a plain
        // copy_file would throw because the target exists.
        std::filesystem::copy_file(Fixture(row.fixture), folder_.File("records.dat"),
                                   std::filesystem::copy_options::overwrite_existing);
        ScoreManager& s = ScoreManager::Instance();
        EXPECT_EQ(s.GetLevelRecord(0), row.record0) << row.fixture;
        EXPECT_EQ(s.GetLevelRecord(1), row.record1) << row.fixture;
        EXPECT_EQ(s.GetLevelCompleted(0), row.completed0) << row.fixture;
        EXPECT_EQ(s.GetLevelTargetReached(0), row.target0) << row.fixture;
        EXPECT_EQ(s.GetLevelTargetReached(1), row.target1) << row.fixture;
        // Even the empty and the all-null file must end up with one entry per level, which lets
        // the getters index both lists.
        EXPECT_EQ(s.records().Count(), 2) << row.fixture;
        EXPECT_EQ(s.targetsReached().Count(), 2) << row.fixture;
    }
}

TEST_F(ScoreManagerTest, OneCourseFileWithoutTargetsIsPaddedToTwo) {
    // The record of the course in the file must survive the padding: level 0 keeps its 61, while
    // the added level 1 reads as not completed.
    std::filesystem::copy_file(Fixture("rd_one_course_no_targets.dat"), folder_.File("records.dat"));
    ScoreManager& s = ScoreManager::Instance();
    EXPECT_EQ(s.records().Count(), 2);
    EXPECT_EQ(s.targetsReached().Count(), 2);
    EXPECT_TRUE(s.GetLevelCompleted(0));
    EXPECT_EQ(s.GetLevelRecord(0), 61);
    EXPECT_FALSE(s.GetLevelCompleted(1));
    EXPECT_EQ(s.GetLevelRecord(1), 0);
    EXPECT_FALSE(s.GetLevelTargetReached(0));
    EXPECT_FALSE(s.GetLevelTargetReached(1));
}

TEST_F(ScoreManagerTest, ACorruptFileIsKeptAsideAndRecordsStartEmpty) {
    {
        // The inner scope closes the stream, so the bytes are on disk before Instance() reads
        // them.
        std::ofstream out(folder_.File("records.dat"), std::ios::binary);
        out << "not a records file";
    }
    ScoreManager& s = ScoreManager::Instance();
    EXPECT_EQ(s.GetLevelRecord(0), 0);
    EXPECT_TRUE(std::filesystem::exists(folder_.File("records.dat.corrupt")));
    EXPECT_TRUE(world_.log().Contains("records.dat"));
    // The exact count also rules out a second warning for the same file.
    EXPECT_EQ(world_.log().Count(engine::LogLevel::Warning), 1);
}

TEST_F(ScoreManagerTest, ToStringListsRecordsThenProgress) {
    Play(0, {3});
    const std::string text = ScoreManager::Instance().ToString();
    // rfind with position 0 looks only at the start, so this is a "begins with" test. Nothing was
    // submitted, so the records show dashes.
    EXPECT_EQ(text.rfind("Records: \n\tLevel 0: \n\t\tTrack  0: -\n", 0), 0u);
    EXPECT_NE(text.find("\t\tTrack 17: -\n\t\tTarget reached: False (Total: 0)\n\tLevel 1: \n"), std::string::npos);
    // The 3 belongs to the progress part alone. Track numbers are padded to two places, hence the
    // two spaces before the 0.
    EXPECT_NE(text.find("\nProgess: \n\tLevel 0: \n\t\tTrack  0: 3\n"), std::string::npos);
}

}  // namespace

// Progress set by the game is summed without wrapping, whatever counts it was handed.
TEST_F(ScoreManagerTest, TotalsNeverWrap) {
    // The true sum is 4294967299, which would wrap to 3 in 32 bits. The total stops at the largest
    // int instead.
    Play(0, {2147483647, 2147483647, 5});
    EXPECT_EQ(ScoreManager::Instance().GetLevelProgress(0), 2147483647);
}

// A records file claiming -983 strokes on a track is not shown, not beaten, not trusted:
// it goes aside like an undecodable one and the records start empty.
TEST_F(ScoreManagerTest, ARecordNoRoundGivesIsKeptAsideAndRecordsStartEmpty) {
    // The file is written through Savable, so it decodes properly and can be refused only for its
    // contents.
    RecordData stored;
    stored.records = std::make_shared<RecordData::CourseList>();
    auto course = std::make_shared<RecordData::CourseStrokes>();
    for (int t = 0; t < 18; ++t) course->Add(t == 0 ? -983 : 1);
    stored.records->Add(course);
    // Level 0 is stored as having reached its target, yet reads false below: the whole file is
    // dropped, not just the bad course.
    stored.targetsReached = std::make_shared<engine::List<bool>>(engine::List<bool>{true, false});
    ASSERT_TRUE(Savable<RecordData>(std::string("records.dat")).Save(stored));

    ScoreManager& s = ScoreManager::Instance();
    EXPECT_EQ(s.GetLevelRecord(0), 0);
    EXPECT_FALSE(s.GetLevelCompleted(0));
    EXPECT_FALSE(s.GetLevelTargetReached(0));
    EXPECT_TRUE(std::filesystem::exists(folder_.File("records.dat.corrupt")));
    EXPECT_TRUE(world_.log().Contains("-983 strokes"));
}
