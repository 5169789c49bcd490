// The scoreboard as the course scene builds it: cells cloned from the template, strokes
// coloured against par, the previous cell dimmed, the play-through's total.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "game/ui/par_mark.h"
#include "tests/game/ui/course_fixture.h"

using testing_course::CourseFixture;

namespace {

// Child 0 of a cell holds the strokes and child 1 the par.
engine::Label* CellLabel(const Scoreboard& board, int cell, int child) {
    return board.scoreboardCells[static_cast<std::size_t>(cell)]->GetChild(child)->GetComponent<engine::Label>();
}

// Pars run 2, 3, 4, 5 and start over: track 4 has 2 again and track 17 has 3.
std::vector<int> EighteenPars() {
    std::vector<int> pars;
    for (int i = 0; i < 18; ++i) pars.push_back(2 + i % 4);
    return pars;
}

}  // namespace

TEST(Scoreboard, EighteenTracksGiveCellsOneToEighteenWithDashAndPar) {
    CourseFixture course(EighteenPars());
    const Scoreboard& board = course.game->scoreboard;
    ASSERT_EQ(board.scoreboardCells.size(), 18u);
    for (int i = 0; i < 18; ++i) {
        SCOPED_TRACE(i);
        engine::Object* cell = board.scoreboardCells[static_cast<std::size_t>(i)].Get();
        // Names count from 1 while the indices count from 0, so cell 0 is "Cell 1".
        EXPECT_EQ(cell->name(), "Cell " + std::to_string(i + 1));
        EXPECT_EQ(cell->parent(), course.ui.scoreboardGrid.Get());
        EXPECT_TRUE(cell->activeSelf());
        EXPECT_EQ(CellLabel(board, i, 0)->text(), "-");
        EXPECT_EQ(CellLabel(board, i, 0)->color(), board.scoreColorPrimary);
        EXPECT_EQ(CellLabel(board, i, 1)->text(), "Par: " + std::to_string(2 + i % 4));
    }
    EXPECT_FALSE(course.ui.scoreboardCellPrefab->activeSelf()) << "the template itself stays out of sight";
    EXPECT_EQ(board.scoreboardActionText->text(), "Next Track");
}

TEST(Scoreboard, StrokesAreColouredAndMarkedAgainstPar) {
    struct Case {
        int hits;
        engine::Color Scoreboard::*colour;
        ParMarkShape mark;
    };
    // strokes on a par-3 track, colour expected, shape expected
    const Case tests[] = {
        {3, &Scoreboard::scoreColorPrimary, ParMarkShape::None},       // on par: neutral
        {2, &Scoreboard::scoreColorGood, ParMarkShape::Circle},        // under par
        {5, &Scoreboard::scoreColorBad, ParMarkShape::DoubleSquare},   // over par
        {4, &Scoreboard::scoreColorBad, ParMarkShape::Square},         // one over
        {1, &Scoreboard::scoreColorGood, ParMarkShape::DoubleCircle},  // hole in one
    };
    // A board on its own has the built-in colours; the one in the course scene gets others,
    // checked further down.
    const Scoreboard defaults;
    EXPECT_EQ(defaults.scoreColorGood, engine::Color(69.0f / 255, 160.0f / 255, 53.0f / 255, 1));
    EXPECT_EQ(defaults.scoreColorBad, engine::Color(216.0f / 255, 41.0f / 255, 22.0f / 255, 1));
    CourseFixture course({3, 3});
    Scoreboard& board = course.game->scoreboard;
    // The course scene lightens them for its dark cells.
    EXPECT_EQ(board.scoreColorGood, scenes::kScoreGood);
    EXPECT_EQ(board.scoreColorBad, scenes::kScoreBad);
    for (const Case& t : tests) {
        SCOPED_TRACE(t.hits);
        // Each case writes to the same cell, the second one, so the colour and mark of the case
        // before must be replaced and not added to.
        board.UpdateValues(course.game->tracks, 1, t.hits);
        EXPECT_EQ(CellLabel(board, 1, 0)->text(), std::to_string(t.hits));
        EXPECT_EQ(CellLabel(board, 1, 0)->color(), board.*t.colour);
        EXPECT_EQ(ShownParMark(board.scoreboardCells[1]->FindChild("Mark")), t.mark);
    }
    // Only track 1 was ever updated, so the first cell has no strokes to mark.
    EXPECT_EQ(ShownParMark(board.scoreboardCells[0]->FindChild("Mark")), ParMarkShape::None) << "a track not played yet";
}

TEST(Scoreboard, OnlyThePreviousCellIsDimmed) {
    {
    CourseFixture course(EighteenPars());
    Scoreboard& board = course.game->scoreboard;
    const auto alphas = [&] {
        std::vector<float> out;
        for (int i = 0; i < 6; ++i) out.push_back(CellLabel(board, i, 0)->color().a);
        return out;
    };
    // The first track has no cell before it, so nothing may be dimmed.
    board.UpdateValues(course.game->tracks, 0, 2);
    EXPECT_EQ(alphas(), (std::vector<float>{1, 1, 1, 1, 1, 1}));
    // Jumping straight to track 5 dims cell 4 alone. Cells 0 to 3 keep an alpha of 1, because an
    // update touches its direct predecessor and doesn't walk back further.
    board.UpdateValues(course.game->tracks, 5, 4);
    EXPECT_EQ(alphas(), (std::vector<float>{1, 1, 1, 1, 0.6f, 1})) << "earlier cells are left as they were";
    }

    // A second course only once the first is gone: an engine is the only one while it lives.
    CourseFixture loaded(EighteenPars());  // a saved play-through restores tracks in order
    Scoreboard& again = loaded.game->scoreboard;
    // The strokes use the same formula as EighteenPars, so each track is on par and all cells have
    // the primary colour.
    for (int i = 0; i < 4; ++i) again.UpdateValues(loaded.game->tracks, i, 2 + i % 4);  // all on par
    // Each update dims the one before it: after four, cells 0, 1 and 2 are at 0.6 and cell 3, the
    // latest, is at 1.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(CellLabel(again, i, 0)->color().a, i < 3 ? 0.6f : 1.0f) << i;
    EXPECT_EQ(CellLabel(again, 2, 0)->color().r, again.scoreColorPrimary.r) << "dimming keeps the colour";
}

TEST(Scoreboard, TheTotalCountsOnlyTheStrokesRecordedInThisPlayThrough) {
    CourseFixture course({3, 4, 2, 5});
    Scoreboard& board = course.game->scoreboard;
    ScoreManager::Instance().SetProgress(0, 0, 3);
    // Tracks 0 and 2 are recorded and tracks 1 and 3 are not; those two must add nothing, not even
    // a placeholder or their par.
    ScoreManager::Instance().SetProgress(0, 2, 4);
    // The 4 passed here is the stroke count already recorded for track 2. The total is 3 + 4 = 7;
    // counting the argument as well would give 11.
    board.UpdateValues(course.game->tracks, 2, 4);
    EXPECT_EQ(board.totalValue->text(), "7");
    EXPECT_EQ(course.ui.scoreboardTotal->text(), "7");
}

TEST(EndOfCourse, TheMessageReadsTheStrokeSumWhenItIsShown) {
    CourseFixture course({3, 4});
    ScoreManager::Instance().SetProgress(0, 0, 3);
    ScoreManager::Instance().SetProgress(0, 1, 5);
    GUIManager& gui = course.game->guiManager;
    // The end message is reached step by step, by way of the par message and the scoreboard, as
    // the states refuse moves they don't allow.
    gui.TransitionTo(UIState::ParMessage);
    gui.TransitionTo(UIState::Endscreen_Scoreboard);
    // At the end of the course there is no next track, so the button has another label than during
    // play.
    EXPECT_EQ(course.ui.nextButtonLabel->text(), "Continue");
    gui.TransitionTo(UIState::Endscreen_Message);
    engine::Label* message = course.ui.endscreenMessage->gameObject().GetChild(2)->GetComponent<engine::Label>();
    // 3 + 5 = 8, summed from the recorded progress at the moment the message appears.
    EXPECT_EQ(message->text(), "You finished the course with 8 strokes!");
    // The sum is now 9, but the text on screen must stay at 8: it is written on entering the
    // state, and the refused transition must not write it again.
    ScoreManager::Instance().SetProgress(0, 1, 6);
    gui.TransitionTo(UIState::AimView);  // refused: there is no way out
    EXPECT_EQ(message->text(), "You finished the course with 8 strokes!");
    EXPECT_EQ(gui.UiState(), UIState::Endscreen_Message);
}
