// Ball: shots, rest detection with the play-area test, respawns, rolling resistance,
// sounds and the reflection probe, in a small course scene with real physics.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/game/ball/ball_stage.h"

namespace {

using ballstage::BallStage;
using ballstage::StageOptions;
using engine::Vec3;
namespace math = engine::math;

// One physics step after a shot: velocity += force * 0.01 / 0.1, less one step of
// sliding friction on the fairway.
constexpr float kSpeedPerStrength = 10.0f;

TEST(Ball, AtRestBeforeItsFirstFrameRaisesNothing) {
    BallStage s(StageOptions{.courseController = false});
    // Built, put to sleep before its first frame (no floor: it would fall otherwise).
    EXPECT_TRUE(s.body->IsSleeping());
    s.Step(50);
    EXPECT_TRUE(s.journal.empty());
}

TEST(Ball, StrengthPropertyIsClampedToMaxStrength) {
    BallStage s(StageOptions{.courseController = false});
    struct Case {
        float set;
        float reads;
    };
    const Case cases[] = {{-1, 0}, {0, 0}, {42, 42}, {100, 100}, {250, 100}};
    for (const Case& c : cases) {
        s.ball->SetStrength(c.set);
        EXPECT_EQ(s.ball->Strength(), c.reads) << c.set;
    }
    s.ball->SetNormalizedStrength(0.5f);
    EXPECT_EQ(s.ball->Strength(), 50);
    s.ball->SetNormalizedStrength(3);
    EXPECT_EQ(s.ball->Strength(), 100);
}

TEST(Ball, ShotPushesAlongTheAimOnceWithTheRelativeStrength) {
    struct Case {
        float relativeStrength;
        float yaw;     // of the follow rig
        float volume;  // of the hit sound: a tap is soft, a full shot a crack
    };
    const Case cases[] = {
        {1, 0, 1},          // full strength: 10 m/s
        {0.5f, 90, 0.65f},  // along the rig's forward, here +x
        {1.5f, 0, 1},       // above 1: more than maxStrength, not clamped (the sound is)
        {-0.4f, 0, 0.58f},  // negative: backwards
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relativeStrength);
        BallStage s;
        s.rig->transform().SetRotation(math::Euler(0, c.yaw, 0));
        s.slider->SetValue(0.3f);  // Hit with arguments ignores the slider
        const Vec3 aim = s.rig->transform().forward();
        const std::size_t sounds = s.SoundCount();
        s.ball->Hit(aim, c.relativeStrength);
        // In the frame of the request: sound, event, interface; the body still sleeps.
        EXPECT_EQ(s.journal, (std::vector<std::string>{"hit"}));
        EXPECT_TRUE(s.body->IsSleeping());
        ASSERT_EQ(s.SoundCount(), sounds + 1);
        EXPECT_EQ(s.LastSound().clip, "hit");
        EXPECT_NEAR(s.LastSound().volumeScale, c.volume, 1e-4f);
        EXPECT_EQ(s.ball->LastHitRelativeStrength(), c.relativeStrength);
        EXPECT_EQ(s.gm->GuiManager().UiState(), UIState::RollingView);
        EXPECT_EQ(s.gm->CurrentTrackHits(), 1);

        s.Step(1);
        const Vec3 v = s.body->velocity();
        const float along = glm::dot(v, aim);
        EXPECT_NEAR(along, c.relativeStrength * kSpeedPerStrength, 0.05f + 0.01f * std::abs(along));
        EXPECT_LT(glm::length(v - along * aim), 0.05f) << "no push sideways";
        s.Step(1);
        EXPECT_EQ(s.journal, (std::vector<std::string>{"hit", "wake"})) << "OnWakeUp once it is seen moving";
    }
}

TEST(Ball, ZeroStrengthShotStillCounts) {
    BallStage s;
    s.ball->Hit(s.rig->transform().forward(), 0);
    EXPECT_EQ(s.LastSound().clip, "hit");
    EXPECT_NEAR(s.LastSound().volumeScale, 0.3f, 1e-4f) << "soft, but heard";
    EXPECT_EQ(s.ball->LastHitRelativeStrength(), 0);
    EXPECT_EQ(s.journal, (std::vector<std::string>{"hit"}));
    EXPECT_EQ(s.gm->GuiManager().UiState(), UIState::RollingView);
}

TEST(Ball, ShotWhileMovingIsDropped) {
    BallStage s;
    s.ball->Hit(s.rig->transform().forward(), 0.5f);
    s.Step(5);
    ASSERT_FALSE(s.body->IsSleeping());
    s.journal.clear();
    s.gm->SetScoreboardVisible(true);  // any state: the shot must not touch it
    const UIState state = s.gm->GuiManager().UiState();
    const std::size_t sounds = s.SoundCount();
    const Vec3 v = s.body->velocity();
    s.ball->Hit(s.rig->transform().forward(), 1);
    EXPECT_EQ(s.SoundCount(), sounds);
    EXPECT_EQ(s.ball->LastHitRelativeStrength(), 0.5f);
    EXPECT_TRUE(s.journal.empty());
    EXPECT_EQ(s.gm->GuiManager().UiState(), state);
    s.Step(1);
    EXPECT_LT(glm::length(s.body->velocity()), glm::length(v)) << "no second push";
}

TEST(Ball, ComingToRestRunsThePlayAreaTestBeforeOnSleep) {
    struct Case {
        const char* surface;
        int layer;       // of the surface the ball comes to rest on
        bool respawned;  // back at the start before OnSleep
    };
    const int playArea = engine::Layers::Define("PlayArea");
    const Case cases[] = {
        {"another track's fairway", playArea, false},
        {"a roof (Default layer)", engine::Layers::kDefault, true},
        {"something rays ignore: nothing within 0.1", engine::Layers::kIgnoreRaycast, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.surface);
        BallStage s;
        s.Box("Surface", {20, -0.05f, 0}, {2, 0.1f, 2}, c.layer);
        s.ballObject->transform().SetPosition({20, 0.05f, 0});
        ASSERT_TRUE(s.StepUntilAsleep());
        if (c.respawned) {
            EXPECT_EQ(s.journal, (std::vector<std::string>{"wake", "respawn", "sleep"}));
            EXPECT_LT(glm::length(s.ballObject->transform().position() - s.start->transform().position()), 1e-4f);
            // Every respawn is followed by an OnSleep once the ball has settled at the start.
            s.journal.clear();
            ASSERT_TRUE(s.StepUntilAsleep());
            EXPECT_EQ(s.journal, (std::vector<std::string>{"wake", "sleep"}));
        } else {
            EXPECT_EQ(s.journal, (std::vector<std::string>{"wake", "sleep"}));
            EXPECT_NEAR(s.ballObject->transform().position().x, 20, 0.01f);
        }
        EXPECT_EQ(s.gm->CurrentTrackHits(), 0) << "no stroke for a respawn";
    }
}

TEST(Ball, AngularDragIsStrongOnlyStrictlyBelowATenthOfAMetrePerSecond) {
    BallStage s(StageOptions{.courseController = false});
    s.body->SetUseGravity(false);
    s.body->SetDrag(0);
    struct Case {
        float speed;
        float angularDrag;
    };
    const Case cases[] = {{0.0999f, 4}, {0.1f, 0.5f}, {0.05f, 4}, {3, 0.5f}, {0, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        s.body->SetVelocity({c.speed, 0, 0});
        s.Step(1);
        EXPECT_EQ(s.body->angularDrag(), c.angularDrag);
    }
}

TEST(Ball, RespawnTeleportsAsleepAndTheNextShotIsAcceptedAtOnce) {
    BallStage s;
    // A moving ball: the respawn stops it at once and empties its trail.
    s.ball->Hit(s.rig->transform().forward(), 0.6f);
    for (int i = 0; i < 30; ++i) {
        s.Step(1);
        s.trail->Sample(engine::Time::time);  // as the renderer does after each frame
    }
    ASSERT_GT(s.trail->positionCount(), 0);
    s.journal.clear();
    const Vec3 place{0, 0.05f, 6};  // the 45 degree shot stays on the 4 wide fairway
    const engine::Quat aim = math::Euler(0, 45, 0);
    s.gm->Respawn(place, aim);
    EXPECT_TRUE(s.body->IsSleeping());
    EXPECT_EQ(s.body->velocity(), Vec3(0));
    EXPECT_EQ(s.trail->positionCount(), 0);
    EXPECT_EQ(s.ballObject->transform().position(), place);
    EXPECT_LT(math::Angle(s.rig->transform().rotation(), aim), 0.01f) << "the rig takes the aim";

    // Same frame, before any physics step: the shot is accepted (the replay relies on it).
    s.ball->Hit(s.rig->transform().forward(), 0.2f);
    EXPECT_EQ(s.journal, (std::vector<std::string>{"respawn", "hit"}));
    ASSERT_TRUE(s.StepUntilAsleep());
    // It was moving when last polled, so the motion detection never saw it at rest: no
    // OnWakeUp, just the OnSleep once the shot has rolled out.
    EXPECT_EQ(s.journal, (std::vector<std::string>{"respawn", "hit", "sleep"}));
    EXPECT_GT(glm::dot(s.ballObject->transform().position() - place, s.rig->transform().forward()), 0.1f);

    // A resting ball: OnWakeUp in a following frame (the teleport wakes it), then OnSleep.
    s.journal.clear();
    s.gm->Respawn(place, aim);
    s.Step(1);
    ASSERT_TRUE(s.StepUntilAsleep());
    EXPECT_EQ(s.journal, (std::vector<std::string>{"respawn", "wake", "sleep"}));
}

TEST(Ball, ImpactVolumeFollowsTheSpeedIntoTheSurface) {
    struct Case {
        float speed;       // units per second, towards the wall
        float angle;       // degrees off head-on
        const char* tag;
        const char* clip;
        float volume;
    };
    const Case cases[] = {
        {15, 0, "Border", "border", 1.0f},
        {30, 0, "Border", "border", 2.0f},  // not clamped
        {15, 60, "Border", "border", 0.5f}, // glancing: only the part along the normal
        {7.5f, 0, "Untagged", "stone", 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        BallStage s(StageOptions{.courseController = false});
        s.Box("Wall", {2, 5, 0}, {1, 4, 20}, 0, c.tag);
        s.ballObject->transform().SetPosition({0, 5, 0});
        s.body->SetUseGravity(false);
        s.body->SetDrag(0);
        s.Step(1);
        const float r = c.angle * math::kDeg2Rad;
        s.body->SetVelocity({c.speed * std::cos(r), 0, c.speed * std::sin(r)});
        const std::size_t sounds = s.SoundCount();
        s.Step(40);
        ASSERT_EQ(s.SoundCount(), sounds + 1);
        EXPECT_EQ(s.LastSound().clip, c.clip);
        EXPECT_NEAR(s.LastSound().volumeScale, c.volume, 1e-3f);
    }
}

TEST(Ball, HoleSoundOnlyForATriggerTaggedGoal) {
    for (const char* tag : {"Goal", "Untagged"}) {
        SCOPED_TRACE(tag);
        BallStage s(StageOptions{.courseController = false});
        s.Box("Cup", {0, 3, 0}, {1, 0.2f, 1}, 0, tag, /*trigger=*/true);
        s.ballObject->transform().SetPosition({0, 4, 0});
        s.body->WakeUp();
        const std::size_t sounds = s.SoundCount();
        s.Step(80);  // falls through it
        ASSERT_LT(s.ballObject->transform().position().y, 2.5f);
        if (std::string(tag) == "Goal") {
            ASSERT_EQ(s.SoundCount(), sounds + 1);
            EXPECT_EQ(s.LastSound().clip, "hole");
            EXPECT_EQ(s.LastSound().volumeScale, 0.75f);
        } else {
            EXPECT_EQ(s.SoundCount(), sounds);
        }
    }
}

TEST(Ball, ReflectionProbeFollowsTheQualityAndRendersOnlyWhileMoving) {
    BallStage s;
    auto renders = [&](int frames) {
        s.probe->MarkRendered();  // forget requests from before
        int n = 0;
        for (int i = 0; i < frames; ++i) {
            s.Step(1);
            if (s.probe->renderPending()) {
                ++n;
                s.probe->MarkRendered();  // as the renderer does
            }
        }
        return n;
    };
    // The course start loaded the settings: an empty store keeps "High", with real-time probes.
    EXPECT_TRUE(s.probe->gameObject().activeSelf());
    SettingsManager::Instance().SetQuality(1);  // "Medium": none
    EXPECT_FALSE(s.probe->gameObject().activeSelf());
    s.ball->Hit(s.rig->transform().forward(), 0.5f);
    EXPECT_EQ(renders(20), 0);

    SettingsManager::Instance().SetQuality(2);
    EXPECT_TRUE(s.probe->gameObject().activeSelf());
    EXPECT_GE(renders(20), 19) << "every frame while the ball moves";
    ASSERT_TRUE(s.StepUntilAsleep());
    EXPECT_EQ(renders(20), 0) << "never at rest";
}

TEST(Ball, UnregistersItsHandlersAtDestruction) {
    BallStage s;
    const auto respawn = GameManager::OnRespawn.Count();
    const auto quality = SettingsManager::OnQualityChanged.Count();
    engine::Object::Destroy(s.ballObject);
    s.Step(1);
    EXPECT_EQ(GameManager::OnRespawn.Count(), respawn - 1);
    EXPECT_EQ(SettingsManager::OnQualityChanged.Count(), quality - 1);
    s.gm->Respawn(Vec3(0), math::Identity());
    SettingsManager::Instance().SetQuality(1);
}

}  // namespace
