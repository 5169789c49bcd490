// GestureArea: fingers on the screen region behind the controls, through the input module
// and the event system, turning a real follow rig.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_builder.h"
#include "game/ball/ball.h"
#include "game/ball/gesture_area.h"
#include "game/camera/follow.h"
#include "tests/engine/ui/ui_world.h"

namespace {

using engine::Vec2;
namespace math = engine::math;

class GestureAreaTest : public ::testing::Test {
protected:
    void SetUp() override {
        w.Build([&] {
            rig = w.Create("FollowRig");
            rig->AddComponent<engine::LineRenderer>();
            engine::Object* cam = w.Create("Camera", rig);
            cam->transform().SetLocalPosition({0, 0.5f, -0.866f});
            cam->transform().SetLocalEulerAngles({30, 0, 0});
            cam->AddComponent<engine::Camera>();
            follow = rig->AddComponent<Follow>();
            follow->minVerticalRotationAngle = 0;
            follow->maxVerticalRotationAngle = 89;
            follow->zoomTime = 0.001f;  // each toggle completes at once

            engine::Object* canvas = engine::ui::CreateCanvas("Canvas", {1080, 1920});
            engine::Object* area =
                &engine::ui::CreatePanel("GestureArea", canvas, {0, 0}, {1080, 1920}, {1, 1, 1, 0}, 0, {0, 0})
                     ->gameObject();
            gesture = area->AddComponent<GestureArea>();
            gesture->cameraPivot = follow;
            gesture->dragThreshold = 10;
            gesture->doubleClickTime = 0.3f;
        });
        w.Step(1);
    }

    float Yaw() const { return rig->transform().eulerAngles().y; }
    float Pitch() const { return follow->LastVerticalRotationAngle(); }
    void Tap(Vec2 p) {
        w.TouchDown(p);
        w.TouchUp(p);
        w.Step(2);
    }

    engine::testing::UiWorld w;
    engine::Object* rig = nullptr;
    Follow* follow = nullptr;
    GestureArea* gesture = nullptr;
};

TEST_F(GestureAreaTest, EachAxisEngagesOnItsOwnPastTheThresholdUntilTheDragEnds) {
    const float dt = 1.0f / 60.0f;  // drag events arrive in frames of this length
    w.TouchDown({500, 500});
    w.Step(1);

    // 30 px sideways and 5 up: only the horizontal axis turns.
    float yaw = Yaw(), pitch = Pitch();
    w.TouchMove({530, 505});
    w.Step(1);
    EXPECT_LT(math::DeltaAngle(yaw, Yaw()), 0) << "dragging right turns the view left";
    EXPECT_EQ(Pitch(), pitch) << "the vertical movement counts as 0";

    // 12 px up from the press point: the vertical axis engages too (this event moved 10, 7).
    yaw = Yaw(), pitch = Pitch();
    w.TouchMove({540, 512});
    w.Step(1);
    EXPECT_NEAR(math::DeltaAngle(yaw, Yaw()), -10 * dt, 1e-3f);
    EXPECT_NEAR(Pitch() - pitch, 7 * dt, 1e-3f);

    // Back near the press point: both stay engaged.
    yaw = Yaw(), pitch = Pitch();
    w.TouchMove({501, 501});
    w.Step(1);
    EXPECT_NEAR(math::DeltaAngle(yaw, Yaw()), 39 * dt, 1e-3f);
    EXPECT_NEAR(Pitch() - pitch, -11 * dt, 1e-3f);
    w.TouchUp({501, 501});
    w.Step(1);

    // A new drag starts with both axes free again: straight up turns nothing sideways.
    w.TouchDown({500, 500});
    w.Step(1);
    yaw = Yaw(), pitch = Pitch();
    w.TouchMove({505, 530});
    w.Step(1);
    w.TouchMove({515, 540});  // 15 px sideways from the press point now: engages
    w.Step(1);
    EXPECT_GT(Pitch(), pitch);
    EXPECT_NEAR(math::DeltaAngle(yaw, Yaw()), -10 * dt, 1e-3f) << "only the movement after engaging counts";
    w.TouchUp({515, 540});
    w.Step(1);
}

TEST_F(GestureAreaTest, EvenTapCountsToggleTheZoomAndOddOnesOnlyScheduleTheHook) {
    Ball::OnSleep.Raise();  // the ball rests: zooming is allowed
    std::vector<bool> zoomed, scheduled;
    for (int tap = 1; tap <= 4; ++tap) {
        Tap({300, 800});
        zoomed.push_back(follow->ZoomedIn());
        scheduled.push_back(gesture->IsInvoking(GestureArea::kSingleClick));
    }
    // Taps 1..4: the second toggles in, the third only schedules, the fourth toggles out.
    EXPECT_EQ(zoomed, (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(scheduled, (std::vector<bool>{true, false, true, false}));

    w.StepSeconds(0.5f);
    EXPECT_FALSE(gesture->IsInvoking(GestureArea::kSingleClick)) << "the empty hook ran";
    Tap({300, 800});
    EXPECT_FALSE(follow->ZoomedIn()) << "a fresh single tap does nothing";
}

TEST_F(GestureAreaTest, MouseClickWithoutTouchesDoesNothing) {
    Ball::OnSleep.Raise();
    for (int i = 0; i < 2; ++i) {
        w.ui.QueuePointer(engine::PointerInput::Down(7, {300, 800}));
        w.ui.QueuePointer(engine::PointerInput::Up(7, {300, 800}));
        w.Step(1);
    }
    EXPECT_FALSE(follow->ZoomedIn());
    EXPECT_FALSE(gesture->IsInvoking(GestureArea::kSingleClick));
}

}  // namespace
