// HitButton and AccessScoreboardArea: fingers on the shot button and the scoreboard area
// of a small course scene, through the input module and the event system.
#include <gtest/gtest.h>

#include <vector>

#include "tests/game/ball/ball_stage.h"

namespace {

using ballstage::BallStage;
using ballstage::StageOptions;

// Each case gets a fresh stage and checks one point of the wave. With L = (max - min) /
// acceleration, the value climbs for L seconds and falls for the next L. For 0.2 to 1 held 1.2 s,
// L is 0.8: the climb ends at 1, and 0.4 s of falling gives 0.6.
TEST(HitButton, HeldButtonSwingsTheSliderAsATriangleWaveInScaledTime) {
    struct Case {
        float min, max, acceleration;
        float held;   // seconds of game time since the press
        float value;  // expected slider value
    };
    const Case cases[] = {
        {0, 1, 1, 0, 0},       // starts at the minimum
        {0, 1, 1, 0.25f, 0.25f},
        {0, 1, 1, 1, 1},       // L / acceleration: the maximum
        {0, 1, 1, 1.5f, 0.5f}, // on the way down
        {0, 1, 1, 2, 0},       // 2L / acceleration: back at the minimum
        {0, 1, 1, 2.5f, 0.5f}, // and again
        {0.2f, 1, 1, 0.8f, 1}, // L = 0.8: period 1.6 s
        {0.2f, 1, 1, 1.6f, 0.2f},
        {0.2f, 1, 1, 1.2f, 0.6f},
        {0, 1, 2, 0.5f, 1},    // twice the speed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " x" << c.acceleration << " held " << c.held);
        BallStage s;
        s.slider->SetMinValue(c.min);
        s.slider->SetMaxValue(c.max);
        s.hitButton->strengthAcceleration = c.acceleration;
        s.Press(*s.hitButtonObject);  // the press frame: t = 0
        ASSERT_TRUE(s.hitButton->Pressed());
        // The cast truncates, so adding 0.5 rounds to the nearest frame; otherwise a quotient just
        // under a whole number would lose one. 0.25 s gives 5 frames.
        const int frames = static_cast<int>(c.held / 0.05f + 0.5f);
        s.w.Step(frames, 0.05f);
        EXPECT_NEAR(s.slider->value(), c.value, 1e-3f);
    }
}

// The 20 paused frames cover 1 s of unscaled time. A meter that ignored the time scale would move
// from 0.3 to the top and back down to 0.7, so an unchanged value shows that it follows game time.
TEST(HitButton, SwingStandsStillWhileTheGameIsPaused) {
    BallStage s;
    s.Press(*s.hitButtonObject);
    s.w.Step(6, 0.05f);
    const float value = s.slider->value();
    engine::Time::timeScale = 0;
    s.w.Step(20, 0.05f);
    EXPECT_EQ(s.slider->value(), value);
    // The time scale is static and not a member of the stage, so it is put back for the tests that
    // follow.
    engine::Time::timeScale = 1;
}

TEST(HitButton, ReleaseShootsWithTheSlidersValueAndTheNextRestOffersAnotherShot) {
    BallStage s;
    s.Press(*s.hitButtonObject);
    s.w.Step(6, 0.05f);  // 0.3 s: the slider reads 0.3
    // Read before the release, because the value is back at the minimum by the next aim. The exact
    // comparison below also requires that the release frame adds no further swing to the strength.
    const float value = s.slider->value();
    ASSERT_NEAR(value, 0.3f, 1e-3f);
    s.Release(*s.hitButtonObject);
    EXPECT_FALSE(s.hitButton->Pressed());
    ASSERT_FALSE(s.journal.empty());
    EXPECT_EQ(s.journal.front(), "hit");
    EXPECT_EQ(s.ball->LastHitRelativeStrength(), value);
    EXPECT_EQ(s.gm->GuiManager().UiState(), UIState::RollingView);
    EXPECT_FALSE(s.hitButtonObject->activeSelf()) << "hidden while the ball rolls";

    ASSERT_TRUE(s.StepUntilAsleep());
    EXPECT_EQ(s.gm->GuiManager().UiState(), UIState::AimView);
    EXPECT_TRUE(s.hitButtonObject->activeSelf());
    EXPECT_EQ(s.slider->value(), 0) << "back at the minimum";
}

// Both touch events are queued before the single step, so the meter has no time to climb. The shot
// still counts, once, with strength 0.
TEST(HitButton, PressAndReleaseInOneFrameShootsWithTheMinimum) {
    BallStage s;
    s.w.TouchDown(s.Centre(*s.hitButtonObject));
    s.w.TouchUp(s.Centre(*s.hitButtonObject));
    s.w.Step(1);
    EXPECT_EQ(s.journal, (std::vector<std::string>{"hit"}));
    EXPECT_EQ(s.ball->LastHitRelativeStrength(), 0);
}

TEST(HitButton, SlidingOffTheButtonCancelsTheShot) {
    BallStage s;
    s.Press(*s.hitButtonObject);
    s.w.Step(8, 0.05f);
    // Eight frames bring the meter to about 0.4. This guards the later check for 0: it must be a
    // reset, not a meter that never rose.
    ASSERT_GT(s.slider->value(), 0.3f);
    // The finger stays down here, so leaving the button is what cancels the swing, before any
    // release arrives.
    s.w.TouchMove({900, 900});  // off the button
    s.w.Step(1);
    EXPECT_FALSE(s.hitButton->Pressed());
    EXPECT_EQ(s.slider->value(), 0);
    s.w.TouchUp({900, 900});
    // Several frames are run so that a shot fired late would still reach the journal or wake the
    // body.
    s.w.Step(5);
    EXPECT_TRUE(s.journal.empty()) << "no shot";
    EXPECT_TRUE(s.body->IsSleeping());

    // A release the button never saw pressed shoots nothing either.
    engine::PointerEventData e;
    s.hitButton->OnPointerUp(e);
    EXPECT_TRUE(s.journal.empty());
}

TEST(HitButton, ReleaseWhileTheBallRollsShootsNothing) {
    BallStage s;
    s.ball->Hit(s.rig->transform().forward(), 0.5f);
    s.Step(5);
    // Drops what the direct hit above recorded, so any entry found later comes from the button.
    s.journal.clear();
    engine::PointerEventData e;
    s.hitButton->OnPointerDown(e);  // the button is hidden now; the handlers still hold
    s.hitButton->OnPointerUp(e);
    EXPECT_FALSE(s.hitButton->Pressed());
    EXPECT_TRUE(s.journal.empty());
    // The one stroke is the direct hit; the refused press and release add none.
    EXPECT_EQ(s.gm->CurrentTrackHits(), 1);
}

// The single allowed stroke is spent by the direct hit, so coming to rest leads to the result
// instead of back to aiming.
TEST(HitButton, RestWithTheStrokesUsedUpEndsTheTrack) {
    BallStage s(StageOptions{.maxStrokes = 1});
    s.ball->Hit(s.rig->transform().forward(), 0.3f);
    ASSERT_TRUE(s.StepUntilAsleep());
    EXPECT_EQ(s.gm->GuiManager().UiState(), UIState::ParMessage) << "no shot offered: the result shows";
    EXPECT_FALSE(s.hitButtonObject->activeSelf());
}

// The state under the scoreboard has to follow the ball while the finger holds it open. Rest turns
// ScoreboardOverRollingView into ScoreboardOverAimView, and the release then uncovers AimView with
// its button, not the stale rolling view.
TEST(HitButton, BallRestingUnderTheHeldScoreboardComesBackToAim) {
    BallStage s;
    s.ball->Hit(s.rig->transform().forward(), 0.4f);
    s.Step(2);
    int accesses = 0;
    s.scoreboardAccess->onScoreboardAccess.AddListener([&] { ++accesses; });
    s.Press(*s.scoreboardArea);
    EXPECT_EQ(accesses, 1);
    EXPECT_EQ(s.gm->GuiManager().UiState(), UIState::ScoreboardOverRollingView);
    ASSERT_TRUE(s.StepUntilAsleep());
    EXPECT_EQ(s.gm->GuiManager().UiState(), UIState::ScoreboardOverAimView);
    s.Release(*s.scoreboardArea);
    EXPECT_EQ(s.gm->GuiManager().UiState(), UIState::AimView);
    EXPECT_TRUE(s.hitButtonObject->activeSelf());
}

// The event reports the press itself, not a successful change of view. Listeners are called once
// even though the result message stays up, and both the press and the release leave the state
// alone and log a warning.
TEST(AccessScoreboardArea, PressRaisesItsEventAlsoWhenTheScoreboardIsRefused) {
    BallStage s(StageOptions{.maxStrokes = 1});
    s.ball->Hit(s.rig->transform().forward(), 0.3f);
    ASSERT_TRUE(s.StepUntilAsleep());
    ASSERT_EQ(s.gm->GuiManager().UiState(), UIState::ParMessage);
    int accesses = 0;
    s.scoreboardAccess->onScoreboardAccess.AddListener([&] { ++accesses; });
    s.Press(*s.scoreboardArea);
    EXPECT_EQ(accesses, 1);
    EXPECT_TRUE(s.w.log().Has(engine::LogLevel::Warning, "can't show scoreboard from state ParMessage"));
    EXPECT_EQ(s.gm->GuiManager().UiState(), UIState::ParMessage);
    s.Release(*s.scoreboardArea);
    EXPECT_TRUE(s.w.log().Has(engine::LogLevel::Warning, "can't hide scoreboard from state ParMessage"));
}

}  // namespace
