// Follow: the rig on the ball, its turns (drags, keyboard axis, held rotate controls), the
// camera's clamped orbit, the zoom in real time, and its reactions to the ball's events.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/time.h"
#include "engine/input/keys.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "game/ball/ball.h"
#include "game/camera/follow.h"
#include "game/course/game_manager.h"
#include "game/persistence/settings_manager.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_world.h"

namespace {

using engine::Vec3;
namespace math = engine::math;

constexpr float kDistance = 1.2f;  // camera to rig
// Lies inside the 10 to 60 degree range that SetUp gives the rig, so the first small drag is not
// clamped.
constexpr float kStartPitch = 30;

// The camera's forward for an orbit pitch, with the rig unturned.
Vec3 ForwardAtPitch(float degrees) {
    // Positive pitch looks down: 30 degrees gives (0, -0.5, 0.866).
    const float r = degrees * math::kDeg2Rad;
    return {0, -std::sin(r), std::cos(r)};
}

::testing::AssertionResult Near(const Vec3& a, const Vec3& b, float tolerance = 1e-3f) {
    if (glm::length(a - b) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not within "
                                         << tolerance << " of (" << b.x << ", " << b.y << ", " << b.z << ")";
}
// Variadic because the preprocessor splits a braced vector such as {1, 0.05f, 2} at its commas;
// __VA_ARGS__ puts the pieces back together and lets a tolerance follow.
#define EXPECT_VEC_NEAR(...) EXPECT_TRUE(Near(__VA_ARGS__))

class FollowTest : public ::testing::Test {
protected:
    // Settings are reset here and in TearDown because the inversion flags sit in a shared instance
    // and would otherwise carry over from a test that sets them. The scene is filled in before the
    // single step, so Follow has its target, line and camera child when it starts.
    void SetUp() override {
        SettingsManager::ResetForTests();
        w.Build([&] {
            ball = w.Create("Ball");
            ball->transform().SetPosition({1, 0.05f, 2});
            rig = w.Create("FollowRig");
            line = rig->AddComponent<engine::LineRenderer>();
            engine::Object* cam = w.Create("Camera", rig);
            // On its orbit: behind the rig and raised by the start pitch, looking at it.
            const float r = kStartPitch * math::kDeg2Rad;
            // With a distance of 1.2 and 30 degrees this is (0, 0.6, -1.039); using the same angle
            // as the local pitch below makes the camera look straight at the rig's origin.
            cam->transform().SetLocalPosition({0, kDistance * std::sin(r), -kDistance * std::cos(r)});
            cam->transform().SetLocalEulerAngles({kStartPitch, 0, 0});
            camera = cam->AddComponent<engine::Camera>();
            follow = rig->AddComponent<Follow>();
            follow->target = ball;
            follow->minVerticalRotationAngle = 10;
            follow->maxVerticalRotationAngle = 60;
            follow->zoomedInFOV = 30;
            follow->zoomedInRotationX = 15;
            follow->zoomTime = 0.3f;
        });
        w.Step(1);
    }
    void TearDown() override { SettingsManager::ResetForTests(); }

    float Yaw() const { return rig->transform().eulerAngles().y; }
    float Pitch() const { return camera->transform().eulerAngles().x; }
    // Works from world positions, so it catches a camera that was turned without being moved along
    // the orbit, or moved without being turned.
    void ExpectCameraOnOrbit() {
        const Vec3 toRig = rig->transform().position() - camera->transform().position();
        EXPECT_NEAR(glm::length(toRig), kDistance, 1e-4f) << "keeps its distance";
        EXPECT_VEC_NEAR(camera->transform().forward(), glm::normalize(toRig)) << "still faces the ball";
    }

    // Declared before the world because members are destroyed in reverse order: the folder is
    // still there while the world shuts down.
    engine::testing::TempDataFolder folder;
    engine::testing::TestWorld w;
    engine::Object* ball = nullptr;
    engine::Object* rig = nullptr;
    engine::LineRenderer* line = nullptr;
    engine::Camera* camera = nullptr;
    Follow* follow = nullptr;
};

TEST_F(FollowTest, RigStaysOnTheBallAndTakesTheRespawnRotation) {
    EXPECT_VEC_NEAR(rig->transform().position(), {1, 0.05f, 2});
    ball->transform().SetPosition({-3, 0.5f, 7});
    w.Step(1);
    EXPECT_VEC_NEAR(rig->transform().position(), {-3, 0.5f, 7}) << "no easing";

    const engine::Quat aim = math::Euler(0, 135, 0);
    // Raise calls the handlers before it returns, so the rotation is checked without a step. The
    // far-off position would show at once if the handler used it.
    GameManager::OnRespawn.Raise({50, 50, 50}, aim);
    EXPECT_LT(math::Angle(rig->transform().rotation(), aim), 0.01f);
    EXPECT_VEC_NEAR(rig->transform().position(), {-3, 0.5f, 7}) << "the position is not used";
}

TEST_F(FollowTest, VerticalOrbitIsClampedAndKeepsTheBallInView) {
    EXPECT_NEAR(follow->LastVerticalRotationAngle(), kStartPitch, 1e-3f);
    struct Case {
        float dragY;  // fraction of the screen's shorter side (50 degrees at speed 1)
        float pitch;  // expected orbit pitch after it
    };
    // The rows build on each other. A drag of 0.02 is 0.02 * 50 = 1 degree, from 30 to 31; the
    // long drags end at 60 and 10. The last row shows that the excess is not stored: from 10, 0.04
    // * 50 = 2 degrees lead straight to 12.
    const Case cases[] = {
        {0.02f, 31},  // one degree up
        {1e3f, 60},   // a long drag up stops at the maximum
        {-1e3f, 10},  // a long drag down at the minimum
        {-0.02f, 10}, // and stays there
        {0.04f, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dragY);
        follow->Drag({0, c.dragY});
        EXPECT_NEAR(follow->LastVerticalRotationAngle(), c.pitch, 1e-3f);
        EXPECT_NEAR(Pitch(), c.pitch, 1e-2f);
        ExpectCameraOnOrbit();
    }
}

TEST_F(FollowTest, DragDirectionsFollowTheAxisInversion) {
    struct Case {
        bool invertX, invertY;
        float yawPerRightDrag;  // degrees for a hundredth of the screen right
        float pitchPerUpDrag;   // degrees for a fiftieth up
    };
    // A sideways drag turns 100 degrees per unit, twice the vertical rate, hence 0.01 for one
    // degree here and 0.02 there. The pitch runs 31, 32, 31, 30 over the rows, well inside the
    // limits, so clamping does not hide a wrong sign.
    const Case cases[] = {
        {false, false, -1, +1},  // right turns the view left, up raises the camera
        {true, false, +1, +1},
        {false, true, -1, -1},
        {true, true, +1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "invertX " << c.invertX << " invertY " << c.invertY);
        SettingsManager::Instance().SetInvertXAxis(c.invertX);
        SettingsManager::Instance().SetInvertYAxis(c.invertY);
        const float yaw = Yaw();
        const float pitch = follow->LastVerticalRotationAngle();
        follow->Drag({0.01f, 0});
        EXPECT_NEAR(math::DeltaAngle(yaw, Yaw()), c.yawPerRightDrag, 1e-3f);
        EXPECT_NEAR(follow->LastVerticalRotationAngle(), pitch, 1e-4f) << "a sideways drag does not tilt";
        follow->Drag({0, 0.02f});
        EXPECT_NEAR(follow->LastVerticalRotationAngle() - pitch, c.pitchPerUpDrag, 1e-3f);
    }
}

TEST_F(FollowTest, HeldRotateControlsEaseInThenTurnAtFullSpeed) {
    struct Case {
        bool left;        // which control is held
        bool invertX;
        int frames;       // frames held
        float dt;         // seconds per frame
        float rate;       // fraction of 100 deg/s in the last frame
        float direction;  // +1 right (clockwise from above), -1 left
    };
    // The rate is (held time + 0.2) squared until one second, then 1. So 0.5 s gives 0.7^2 = 0.49,
    // and 0.9 s gives 1.1^2 = 1.21, more than the final rate. Steps of 0.0625 s add up without
    // rounding, so sixteen of them hit 1.0 exactly.
    const Case cases[] = {
        {true, false, 1, 0.0625f, 0.2625f * 0.2625f, -1},  // the first frame: (dt + 0.2)^2
        {true, false, 8, 0.0625f, 0.49f, -1},              // 0.5 s
        {false, false, 12, 0.075f, 1.21f, +1},             // 0.9 s: past full speed
        {true, false, 16, 0.0625f, 1.0f, -1},              // 1.0 s: exactly full speed
        {false, false, 24, 0.0625f, 1.0f, +1},             // and from then on
        {true, true, 8, 0.0625f, 0.49f, +1},               // inverted: the left control turns right
        {false, true, 8, 0.0625f, 0.49f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.left ? "left " : "right ") << c.frames << " x " << c.dt
                                        << (c.invertX ? " inverted" : ""));
        SettingsManager::Instance().SetInvertXAxis(c.invertX);
        if (c.left)
            follow->SetRotationLeft(true);
        else
            follow->SetRotationRight(true);
        // Runs all frames but the last, so the difference taken next covers one frame alone. For 8
        // frames of 0.0625 s that is 0.49 * 100 * 0.0625 = 3.0625 degrees. A one-frame case takes
        // zero steps here.
        w.Step(c.frames - 1, c.dt);
        const float before = Yaw();
        w.Step(1, c.dt);
        EXPECT_NEAR(math::DeltaAngle(before, Yaw()), c.direction * c.rate * 100 * c.dt, 1e-3f);
        // Releasing also restarts the ease: the next row counts its held time from zero, although
        // the same control may have been held before.
        if (c.left)
            follow->SetRotationLeft(false);
        else
            follow->SetRotationRight(false);
        const float released = Yaw();
        w.Step(3);
        EXPECT_NEAR(math::DeltaAngle(released, Yaw()), 0, 1e-4f) << "stops on release";
    }

    follow->SetRotationRight(true);
    // The control stays held through the pause, so a turn driven by unscaled time would show here.
    engine::Time::timeScale = 0;
    const float paused = Yaw();
    w.Step(30);
    EXPECT_EQ(Yaw(), paused) << "scaled time: nothing turns while paused";
}

TEST_F(FollowTest, KeyboardAxisTurnsTheRig) {
    const float yaw = Yaw();
    w.KeyDown(engine::Key::RightArrow);
    w.Step(30);
    w.KeyUp(engine::Key::RightArrow);
    EXPECT_GT(math::DeltaAngle(yaw, Yaw()), 10) << "right arrow turns right";
}

TEST_F(FollowTest, ZoomNeedsTheBallAtRest) {
    follow->ToggleZoom();
    EXPECT_FALSE(follow->ZoomedIn()) << "before the first rest of the scene";
    EXPECT_FALSE(follow->Zooming());
    Ball::OnSleep.Raise();
    EXPECT_TRUE(follow->ZoomEnabled());
    Ball::OnWakeUp.Raise();
    follow->ToggleZoom();
    EXPECT_FALSE(follow->ZoomedIn()) << "the ball moves";
}

TEST_F(FollowTest, ZoomTurnsInPlaceInRealTimeAndDragsThenTurnMoreFinely) {
    Ball::OnSleep.Raise();
    engine::Time::timeScale = 0;  // the zoom runs whatever the game's time scale
    const Vec3 position = camera->transform().position();

    follow->ToggleZoom();
    EXPECT_TRUE(follow->ZoomedIn());
    EXPECT_TRUE(follow->Zooming());
    // No step has run since the toggle, so the change must come from ToggleZoom itself.
    EXPECT_LT(camera->fieldOfView(), 60) << "the first step happens at once";
    // Six frames of 1/60 s are about 0.1 s, a third of the zoom time; the fourteen below bring it
    // to about 0.33 s.
    w.Step(6);
    EXPECT_TRUE(follow->Zooming());
    const float yaw = Yaw();
    follow->Drag({0.5f, 0.5f});
    EXPECT_EQ(Yaw(), yaw) << "drags are ignored while zooming";
    w.Step(14);  // past 0.3 s
    EXPECT_FALSE(follow->Zooming());
    EXPECT_TRUE(follow->ZoomedIn());
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 30);
    EXPECT_VEC_NEAR(camera->transform().forward(), ForwardAtPitch(15));
    EXPECT_VEC_NEAR(camera->transform().position(), position, 1e-5f);
    // Zoomed in from 60 to 30 degrees of view: half the turn, and the preset pitch stays.
    follow->Drag({0.1f, 0.5f});
    // Unzoomed, 0.1 would turn 10 degrees; the factor 30 / 60 leaves 5, negative because a right
    // drag turns the view left.
    EXPECT_NEAR(math::DeltaAngle(yaw, Yaw()), -5, 1e-3f);
    EXPECT_VEC_NEAR(camera->transform().forward(), math::AngleAxis(-5, math::kUp) * ForwardAtPitch(15));
    EXPECT_NEAR(follow->LastVerticalRotationAngle(), kStartPitch, 1e-4f);
    // Turns the rig back by the same 5 degrees, because ForwardAtPitch below assumes a yaw of
    // zero.
    follow->Drag({-0.1f, 0});

    follow->ToggleZoom();
    EXPECT_FALSE(follow->ZoomedIn());
    w.Step(20);
    EXPECT_FALSE(follow->Zooming());
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 60);
    EXPECT_VEC_NEAR(camera->transform().forward(), ForwardAtPitch(kStartPitch));
    engine::Time::timeScale = 1;
    w.Step(1);
    follow->Drag({0, 0.02f});
    EXPECT_NEAR(follow->LastVerticalRotationAngle(), kStartPitch + 1, 1e-3f) << "the orbit is where it was";
    ExpectCameraOnOrbit();
}

TEST_F(FollowTest, ZoomPitchIsWrappedAndAShortZoomJumpsToItsEnd) {
    struct Case {
        float zoomedInRotationX;
        float aimedPitch;  // the pitch the camera ends at
    };
    // Pitches are wrapped into the half turn either side of zero: 370 - 360 = 10 and 200 - 360 =
    // -160, while -30 looks upward and stays.
    const Case cases[] = {{370, 10}, {200, -160}, {-30, -30}, {15, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoomedInRotationX);
        Ball::OnSleep.Raise();
        follow->zoomedInRotationX = c.zoomedInRotationX;
        follow->zoomTime = 0.001f;  // shorter than a frame
        follow->ToggleZoom();
        // No step lies between the toggle and these checks: 0.001 s is below the 1/60 s frame, so
        // the first step inside ToggleZoom already reaches the end.
        EXPECT_FALSE(follow->Zooming()) << "done in the frame it started";
        EXPECT_TRUE(follow->ZoomedIn());
        EXPECT_FLOAT_EQ(camera->fieldOfView(), 30);
        EXPECT_VEC_NEAR(camera->transform().forward(), ForwardAtPitch(c.aimedPitch));
        follow->ToggleZoom();
        EXPECT_FALSE(follow->ZoomedIn());
        EXPECT_VEC_NEAR(camera->transform().forward(), ForwardAtPitch(kStartPitch));
        EXPECT_FLOAT_EQ(camera->fieldOfView(), 60);
    }
}

TEST_F(FollowTest, BallStartingToMoveZoomsOutUnlessAZoomIsRunning) {
    Ball::OnSleep.Raise();
    follow->ToggleZoom();
    w.Step(3);
    Ball::OnWakeUp.Raise();  // while zooming in: ToggleZoom does nothing
    EXPECT_FALSE(follow->ZoomEnabled());
    w.Step(30);
    EXPECT_TRUE(follow->ZoomedIn()) << "the zoom in completes and stays";
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 30);
    follow->ToggleZoom();
    EXPECT_TRUE(follow->ZoomedIn()) << "no zooming until the ball rests";

    // Rest turns zooming on again without changing the view; the wake-up that follows then finds a
    // finished zoom in to undo.
    Ball::OnSleep.Raise();
    Ball::OnWakeUp.Raise();  // zoomed in and idle: zooms out
    EXPECT_FALSE(follow->ZoomedIn());
    EXPECT_TRUE(follow->Zooming());
    w.Step(30);
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 60);
    EXPECT_VEC_NEAR(camera->transform().forward(), ForwardAtPitch(kStartPitch));
}

TEST_F(FollowTest, PointerLineShowsAtRestAndHidesOnAShotOrMotion) {
    line->SetEnabled(false);
    Ball::OnSleep.Raise();
    EXPECT_TRUE(line->enabled());
    Ball::OnHit.Raise();
    EXPECT_FALSE(line->enabled());
    // Shows the line again first, so the motion check does not pass just because the hit had
    // hidden it.
    Ball::OnSleep.Raise();
    Ball::OnWakeUp.Raise();
    EXPECT_FALSE(line->enabled());
}

TEST_F(FollowTest, UnregistersEverythingAtDestruction) {
    // The counts are compared with those taken before, because other objects may be registered for
    // the same events.
    const auto respawn = GameManager::OnRespawn.Count();
    const auto sleep = Ball::OnSleep.Count();
    const auto invert = SettingsManager::OnInvertXAxisChanged.Count();
    engine::Object::Destroy(rig);
    w.Step(1);
    EXPECT_EQ(GameManager::OnRespawn.Count(), respawn - 1);
    EXPECT_EQ(Ball::OnSleep.Count(), sleep - 1);
    EXPECT_EQ(SettingsManager::OnInvertXAxisChanged.Count(), invert - 1);
    Ball::OnSleep.Raise();  // nothing left to call
}

}  // namespace
