// GestureArea: fingers on the screen region behind the controls, through the input module
// and the event system, turning a real follow rig.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/screen.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_builder.h"
#include "game/ball/ball.h"
#include "game/ball/gesture_area.h"
#include "game/camera/follow.h"
#include "tests/engine/ui/ui_world.h"

namespace {

using engine::Vec2;
namespace math = engine::math;

// A follow rig behind a gesture area that covers a screen of `density` times 1080 x 1920
// pixels (a phone whose pixels are `density` times as fine).
struct GestureRig {
    explicit GestureRig(float density = 1) : w(Vec2(1080, 1920) * density) {
        engine::Screen::SetDpiScale(density);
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
            engine::Object* area = engine::ui::CreateStretched("GestureArea", canvas);
            area->AddComponent<engine::Image>()->SetColor(engine::Color(1, 1, 1, 0));
            gesture = area->AddComponent<GestureArea>();
            gesture->cameraPivot = follow;
            gesture->dragThreshold = 10;
            gesture->doubleClickTime = 0.3f;
        });
        w.Step(1);
    }
    ~GestureRig() { engine::Screen::SetDpiScale(1); }

    float Yaw() const { return rig->transform().eulerAngles().y; }
    float Pitch() const { return follow->LastVerticalRotationAngle(); }

    engine::testing::UiWorld w;
    engine::Object* rig = nullptr;
    Follow* follow = nullptr;
    GestureArea* gesture = nullptr;
};

class GestureAreaTest : public ::testing::Test, public GestureRig {
protected:
    void Tap(Vec2 p) {
        w.TouchDown(p);
        w.TouchUp(p);
        w.Step(2);
    }
};

// Turn and tilt of a drag on a 1080 pixel wide screen at density 1 (a swipe across its
// width turns 100 degrees and tilts 50).
constexpr float kYawPerPixel = 100.0f / 1080.0f;
constexpr float kPitchPerPixel = 50.0f / 1080.0f;

TEST_F(GestureAreaTest, EachAxisEngagesOnItsOwnPastTheThresholdUntilTheDragEnds) {
    w.TouchDown({500, 500});
    w.Step(1);

    // 30 px sideways and 5 up: only the horizontal axis turns, by the 20 px past the threshold.
    float yaw = Yaw(), pitch = Pitch();
    w.TouchMove({530, 505});
    w.Step(1);
    EXPECT_NEAR(math::DeltaAngle(yaw, Yaw()), -20 * kYawPerPixel, 1e-3f) << "dragging right turns the view left";
    EXPECT_EQ(Pitch(), pitch) << "the vertical movement counts as 0";

    // 12 px up from the press point: the vertical axis engages too (this event moved 10, 7).
    yaw = Yaw(), pitch = Pitch();
    w.TouchMove({540, 512});
    w.Step(1);
    EXPECT_NEAR(math::DeltaAngle(yaw, Yaw()), -10 * kYawPerPixel, 1e-3f);
    EXPECT_NEAR(Pitch() - pitch, 2 * kPitchPerPixel, 1e-3f);

    // Back near the press point: both stay engaged.
    yaw = Yaw(), pitch = Pitch();
    w.TouchMove({501, 501});
    w.Step(1);
    EXPECT_NEAR(math::DeltaAngle(yaw, Yaw()), 39 * kYawPerPixel, 1e-3f);
    EXPECT_NEAR(Pitch() - pitch, -11 * kPitchPerPixel, 1e-3f);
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
    EXPECT_NEAR(Pitch() - pitch, 30 * kPitchPerPixel, 1e-3f);
    EXPECT_NEAR(math::DeltaAngle(yaw, Yaw()), -5 * kYawPerPixel, 1e-3f) << "only the movement past the threshold counts";
    w.TouchUp({515, 540});
    w.Step(1);
}

// The same swipe (320 by 40 points in half a second) turns and tilts the camera alike at
// any frame rate and pixel density, wide or zoomed in.
TEST(GestureAreaSwipe, TurnDependsOnTheDistanceNotTheFrameRateOrTheDensity) {
    struct Turn {
        float yaw = 0, pitch = 0;
    };
    auto swipe = [](float fps, float density, bool zoomed) {
        GestureRig g(density);
        if (zoomed) {
            Ball::OnSleep.Raise();
            g.follow->ToggleZoom();
            g.w.Step(2);
            EXPECT_TRUE(g.follow->ZoomedIn());
            EXPECT_FALSE(g.follow->Zooming());
        }
        const Turn before{g.Yaw(), g.Pitch()};
        const Vec2 from = Vec2(300, 800) * density, by = Vec2(320, 40) * density;
        const int events = static_cast<int>(std::lround(fps * 0.5f));
        g.w.TouchDown(from);
        g.w.Step(1, 1 / fps);
        for (int i = 1; i <= events; ++i) {
            g.w.TouchMove(from + by * (static_cast<float>(i) / static_cast<float>(events)));
            g.w.Step(1, 1 / fps);
        }
        g.w.TouchUp(from + by);
        g.w.Step(1, 1 / fps);
        return Turn{math::DeltaAngle(before.yaw, g.Yaw()), g.Pitch() - before.pitch};
    };
    for (bool zoomed : {false, true}) {
        // Past the 10 point threshold: 310 sideways, 30 up; zoomed in only the turn, finer.
        const float wideYaw = -310 * kYawPerPixel;
        const Turn expected = zoomed ? Turn{wideYaw * 30 / 60, 0} : Turn{wideYaw, 30 * kPitchPerPixel};
        for (float fps : {30.0f, 60.0f, 120.0f})
            for (float density : {1.0f, 2.5f}) {
                SCOPED_TRACE(testing::Message() << fps << " fps, density " << density << (zoomed ? ", zoomed" : ""));
                const Turn t = swipe(fps, density, zoomed);
                EXPECT_NEAR(t.yaw, expected.yaw, 0.01f * std::abs(expected.yaw));
                EXPECT_NEAR(t.pitch, expected.pitch, 0.01f * std::abs(expected.pitch) + 1e-4f);
            }
    }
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
