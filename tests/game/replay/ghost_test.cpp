// The ghost of the best round in the real course scene: written when the records take a new
// best round (and only then), read back by the next start, its trace drawn while aiming when
// the player asks for it, its strokes on the screen after a track; a broken file is moved
// aside and the course goes on.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/line_renderer.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/preferences.h"
#include "engine/ui/label.h"
#include "game/replay/ghost_trace.h"
#include "game/replay/shot_recorder.h"
#include "tests/support/real_course.h"
#include "tests/support/temp_folder.h"

namespace {

using engine::testing::RealCourse;

GhostTrace* Ghost() { return engine::Object::FindObjectOfType<GhostTrace>(); }

/// Finishes the round as if the other tracks had been played in `strokes` each.
void FinishRound(int strokes) {
    for (int t = 1; t < 18; ++t) ScoreManager::Instance().SetProgress(0, t, strokes);
    ScoreManager::Instance().SubmitProgress(0);
}

TEST(Ghost, WrittenOnANewBestOnlyAndReadBackWithItsTrace) {
    engine::testing::TempDataFolder folder;
    const auto ghostFile = folder.File(ShotRecorder::GhostFile(0));
    std::vector<ShotRecord> played;
    int strokes = 0;
    {
        RealCourse g(0);
        ASSERT_TRUE(g.WaitForAim());
        ASSERT_TRUE(g.PuttUntilHoled());
        strokes = g.gm().CurrentTrackHits();
        played = ShotRecorder::Instance()->TrackShots(0);
        ASSERT_EQ(static_cast<int>(played.size()), strokes);
        EXPECT_FALSE(std::filesystem::exists(ghostFile)) << "no best round yet";

        FinishRound(4);  // the first complete round is the best
        ASSERT_TRUE(std::filesystem::exists(ghostFile));
        const auto first = engine::ReadFileBytes(ghostFile);
        EXPECT_LT(first->size(), 8000u) << "a small file";

        FinishRound(5);  // worse: the ghost stays
        EXPECT_EQ(engine::ReadFileBytes(ghostFile), first);
        FinishRound(3);  // better: the new best round is the ghost
        EXPECT_NE(engine::ReadFileBytes(ghostFile), first);
    }

    engine::Preferences::SetInt(GhostTrace::kPreference, 1);  // the pause menu's "Ghost: Trace"
    std::filesystem::remove(folder.File("park.dat"));
    RealCourse again(0);
    ASSERT_TRUE(again.WaitForAim());
    again.Step(2);
    GhostTrace* ghost = Ghost();
    EXPECT_EQ(ghost->GhostStrokes(0), strokes);
    EXPECT_EQ(ghost->GhostStrokes(1), 3);
    ASSERT_EQ(ghost->Ghost().tracks[0].shots.size(), played.size());
    for (std::size_t i = 0; i < played.size(); ++i)
        EXPECT_LT(glm::distance(ghost->Ghost().tracks[0].shots[i].End(), played[i].End()), 0.001f) << "shot " << i;
    EXPECT_TRUE(ghost->TraceShown()) << "drawn while aiming";
    EXPECT_GT(ghost->Line()->positionCount(), 10);

    again.Shoot(again.TowardsHole(), 0.2f);
    again.Step(2);
    EXPECT_FALSE(ghost->TraceShown()) << "not while the ball rolls";

    engine::Preferences::SetInt(GhostTrace::kPreference, 0);
    ASSERT_TRUE(again.WaitForAim());
    again.Step();
    EXPECT_FALSE(ghost->TraceShown()) << "off when the player switches it off";
}

TEST(Ghost, TheScreenAfterATrackShowsTheGhostsStrokesBesideThePlayers) {
    engine::testing::TempDataFolder folder;
    ShotBook book;
    book.At(0).strokes = 2;
    book.At(0).shots.resize(2);
    ASSERT_TRUE(shotfile::Save(ShotRecorder::GhostFile(0), book));
    RealCourse g(0);
    ASSERT_TRUE(g.WaitForAim());
    ASSERT_TRUE(g.PuttUntilHoled());
    g.Step();
    ASSERT_TRUE(Ghost()->scorePanel->activeSelf());
    EXPECT_EQ(Ghost()->scoreText->text(),
              "Best round  2   \u00B7   You  " + std::to_string(g.gm().CurrentTrackHits()));
}

TEST(Ghost, ABrokenGhostIsMovedAsideAndPlayGoesOn) {
    engine::testing::TempDataFolder folder;
    ASSERT_TRUE(engine::WriteFileAtomic(folder.File(ShotRecorder::GhostFile(0)), std::string_view("MGSHOTS1\x05garbage")));
    RealCourse g(0);
    ASSERT_TRUE(g.WaitForAim());
    EXPECT_TRUE(g.log().Contains("moved aside"));
    EXPECT_TRUE(std::filesystem::exists(folder.File(ShotRecorder::GhostFile(0) + ".corrupt")));
    EXPECT_TRUE(Ghost()->Ghost().tracks.empty());
    EXPECT_EQ(g.log().Count(engine::LogLevel::Error), 0);
}

}  // namespace
