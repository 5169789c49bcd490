// The shot button under the player's comfort settings, through fingers on the real button
// of a small course scene: meter speed, tap mode, a drag that strays off the shot, and the
// vibration pulses at the swing's ends.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/input/haptics.h"
#include "game/course/goal.h"
#include "game/persistence/comfort_settings.h"
#include "tests/game/ball/ball_stage.h"

namespace {

using ballstage::BallStage;

// Pulses felt, as a device would feel them.
class RecordingHaptics : public engine::Haptics {
public:
    RecordingHaptics() { Install(this); }
    ~RecordingHaptics() override { Install(nullptr); }
    void Pulse(float strength, float seconds) override { pulses.push_back({strength, seconds}); }
    std::vector<std::pair<float, float>> pulses;
};

TEST(ShotComfort, MeterSpeedScalesTheSwingsPeriod) {
    struct Row {
        float factor;  // the player's meter speed
        float period;  // seconds of one swing up and down (slider 0..1, acceleration 1)
    };
    const Row rows[] = {
        {0.5f, 4.0f},    // half speed: twice as long
        {1.0f, 2.0f},    // the default: as before
        {1.5f, 4.0f / 3},
        {3.0f, 4.0f / 3},  // beyond the range: clamped to 1.5
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "meter speed " << r.factor);
        BallStage s;
        ComfortSettings::SetMeterSpeed(r.factor);
        s.Press(*s.hitButtonObject);  // t = 0
        const float dt = 1.0f / 120;
        s.w.Step(static_cast<int>(std::lround(r.period / 2 / dt)), dt);
        EXPECT_NEAR(s.slider->value(), 1, 0.02f) << "the top at half the period";
        s.w.Step(static_cast<int>(std::lround(r.period / 4 / dt)), dt);
        EXPECT_NEAR(s.slider->value(), 0.5f, 0.02f) << "half way down at three quarters";
        s.w.Step(static_cast<int>(std::lround(r.period / 4 / dt)), dt);
        EXPECT_NEAR(s.slider->value(), 0, 0.02f) << "the bottom at the full period";
    }
}

TEST(ShotComfort, TapModeStartsTheSwingWithOneTapAndShootsWithTheNext) {
    BallStage s;
    ComfortSettings::SetMode(ShotMode::TapTwice);
    s.Press(*s.hitButtonObject);
    s.Release(*s.hitButtonObject);  // the first tap: the swing starts, and runs on without a finger
    EXPECT_TRUE(s.hitButton->Pressed());
    s.w.Step(10, 0.05f);
    EXPECT_TRUE(s.journal.empty()) << "lifting the finger shot nothing";
    const float before = s.slider->value();
    EXPECT_GT(before, 0.2f) << "the meter swings between the taps";

    s.w.TouchDown(s.Centre(*s.hitButtonObject));  // the second tap shoots at its press
    s.w.Step(1, 0.05f);
    ASSERT_FALSE(s.journal.empty());
    EXPECT_EQ(s.journal.front(), "hit");
    EXPECT_NEAR(s.ball->LastHitRelativeStrength(), s.slider->value(), 1e-6f);
    s.Release(*s.hitButtonObject);
    EXPECT_EQ(std::count(s.journal.begin(), s.journal.end(), "hit"), 1) << "its release shoots nothing more";
}

TEST(ShotComfort, HoldModeIsStillTheDefault) {
    BallStage s;
    EXPECT_EQ(ComfortSettings::Mode(), ShotMode::HoldAndRelease);
    s.Press(*s.hitButtonObject);
    s.w.Step(4, 0.05f);
    s.Release(*s.hitButtonObject);
    ASSERT_FALSE(s.journal.empty());
    EXPECT_EQ(s.journal.front(), "hit");
}

TEST(ShotComfort, ADragStartedOnTheShotButtonTurnsTheCameraAndShootsNothing) {
    struct Row {
        float dx;    // sideways, pixels from the press point, staying on the button
        bool turns;  // past the gesture area's 12 px threshold
    };
    const Row rows[] = {
        {6, false},  // a trembling thumb still shoots
        {40, true},  // a drag turns the camera instead
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "moved " << r.dx << " px");
        BallStage s;
        const float yaw = s.rig->transform().eulerAngles().y;
        const engine::Vec2 press = s.Centre(*s.hitButtonObject);
        s.Press(*s.hitButtonObject);
        for (int i = 1; i <= 4; ++i) {
            s.w.TouchMove({press.x + r.dx * static_cast<float>(i) / 4, press.y});
            s.Step();
        }
        s.w.TouchUp({press.x + r.dx, press.y});
        s.Step();
        EXPECT_EQ(s.Has("hit"), !r.turns);
        EXPECT_EQ(std::abs(s.rig->transform().eulerAngles().y - yaw) > 0.5f, r.turns);
        if (r.turns) {
            EXPECT_EQ(s.slider->value(), 0) << "the meter is back at its minimum";
        }
    }
}

TEST(ShotComfort, VibrationPulsesAtTheTopAndBottomOfTheSwingUnlessTurnedOff) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "vibration on" : "vibration off");
        BallStage s;
        RecordingHaptics haptics;
        ComfortSettings::SetVibration(on);
        s.Press(*s.hitButtonObject);
        s.w.Step(10, 0.05f);  // 0.5 s: on the way up
        EXPECT_TRUE(haptics.pulses.empty());
        s.w.Step(10, 0.05f);  // past the top at 1 s
        EXPECT_EQ(haptics.pulses.size(), on ? 1u : 0u);
        s.w.Step(21, 0.05f);  // past the bottom at 2 s
        EXPECT_EQ(haptics.pulses.size(), on ? 2u : 0u);
        for (const auto& [strength, seconds] : haptics.pulses) {
            EXPECT_GT(strength, 0);
            EXPECT_LE(seconds, 0.05f) << "a short tick";
        }
    }
}

TEST(ShotComfort, TheBallDroppingIntoTheGoalGivesALongerPulse) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "vibration on" : "vibration off");
        BallStage s;
        RecordingHaptics haptics;
        ComfortSettings::SetVibration(on);
        s.Box("Cup", {0, 0.05f, 2}, {1, 0.2f, 1}, 0, "Goal", true)->AddComponent<Goal>();
        s.Step();
        s.Press(*s.hitButtonObject);
        s.w.Step(5, 0.05f);
        haptics.pulses.clear();
        s.Release(*s.hitButtonObject);
        ASSERT_TRUE(s.w.StepUntil([&] { return s.gm->InGoal(); }, 600)) << "the ball rolls into the cup";
        ASSERT_EQ(haptics.pulses.size(), on ? 1u : 0u);
        if (on) {
            EXPECT_EQ(haptics.pulses.front().first, 1.0f);
            EXPECT_GT(haptics.pulses.front().second, 0.05f);
        }
    }
}

}  // namespace
