// Per-track bests: the file, and the bests of normal rounds in the real course scene,
// shown beside each track's cell on the scoreboard.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/storage/atomic_file.h"
#include "engine/ui/label.h"
#include "game/practice/track_bests.h"
#include "game/practice/track_bests_keeper.h"
#include "tests/support/real_course.h"
#include "tests/support/temp_folder.h"

namespace {

using engine::testing::RealCourse;

std::string BestLabel(RealCourse& g, int track) {
    engine::Object* cell = g.gm().scoreboard.scoreboardCells.at(static_cast<std::size_t>(track)).Get();
    return cell->FindChild("Best")->GetComponent<engine::Label>()->text();
}

TEST(TrackBests, OnlyBetterStrokesReplaceABestAndTheyLastInTheirFile) {
    engine::testing::TempDataFolder folder;
    TrackBests::ResetForTests();
    struct Step {
        int level, track, strokes;
        bool taken;  // the best afterwards is `strokes`
    };
    const Step steps[] = {
        {0, 4, 5, true},    // the first
        {0, 4, 6, false},   // worse
        {0, 4, 5, false},   // equal
        {0, 4, 3, true},    // better
        {1, 17, 2, true},   // another course, the last track
        {0, 4, 0, false},   // no stroke is not a result
        {-1, 0, 2, false},  // no such course
    };
    for (const Step& s : steps)
        EXPECT_EQ(TrackBests::Instance().Offer(s.level, s.track, s.strokes), s.taken)
            << s.level << "/" << s.track << "/" << s.strokes;
    TrackBests::ResetForTests();  // as the next start of the game reads it
    EXPECT_EQ(TrackBests::Instance().Best(0, 4), 3);
    EXPECT_EQ(TrackBests::Instance().Best(1, 17), 2);
    EXPECT_EQ(TrackBests::Instance().Best(0, 3), -1);
    EXPECT_EQ(TrackBests::Instance().Best(1, 40), -1);
    TrackBests::ResetForTests();
}

TEST(TrackBests, ABrokenFileIsMovedAsideAndNeverStopsTheGame) {
    for (const char* content : {"{\"courses\": [[3, \"x\"]]}", "not json", "{\"courses\": [[0]]}", "[]"}) {
        engine::testing::TempDataFolder folder;
        engine::LogCapture log;
        ASSERT_TRUE(engine::WriteFileAtomic(folder.File(TrackBests::kFileName), std::string_view(content)));
        TrackBests::ResetForTests();
        EXPECT_EQ(TrackBests::Instance().Best(0, 0), -1) << content;
        EXPECT_TRUE(log.Contains("moved aside")) << content;
        EXPECT_TRUE(std::filesystem::exists(folder.File(std::string(TrackBests::kFileName) + ".corrupt")));
        EXPECT_TRUE(TrackBests::Instance().Offer(0, 0, 4)) << "and the bests go on";
        TrackBests::ResetForTests();
    }
}

TEST(TrackBests, AHoleOfANormalRoundIsABestShownBesideItsCell) {
    engine::testing::TempDataFolder folder;
    int strokes = 0;
    {
        RealCourse g(0);
        ASSERT_TRUE(g.WaitForAim());
        EXPECT_EQ(BestLabel(g, 0), "") << "never holed";
        ASSERT_TRUE(g.PuttUntilHoled());
        strokes = g.gm().CurrentTrackHits();
        EXPECT_EQ(TrackBests::Instance().Best(0, 0), strokes);
        EXPECT_EQ(BestLabel(g, 0), TrackBestsKeeper::BestText(strokes));
        EXPECT_EQ(BestLabel(g, 1), "");
    }
    // A new game of the course: the best is read back and shown from the start.
    std::filesystem::remove(folder.File("park.dat"));
    RealCourse again(0);
    ASSERT_TRUE(again.WaitForAim());
    EXPECT_EQ(BestLabel(again, 0), TrackBestsKeeper::BestText(strokes));
}

}  // namespace
