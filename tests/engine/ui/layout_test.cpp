// Layout of rectangles against the screen: anchors, pivots, the canvas scaler, poses.
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/ui_builder.h"
#include "tests/engine/ui/ui_world.h"

namespace engine {
namespace {

using testing::UiWorld;

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 0.01f);
    EXPECT_NEAR(r.y, y, 0.01f);
    EXPECT_NEAR(r.width, w, 0.01f);
    EXPECT_NEAR(r.height, h, 0.01f);
}

TEST(UiLayout, AnchorsPivotsAndScalerAtThreeScreenSizes) {
    struct Case {
        Vec2 screen;
        float match;  // CanvasScaler::matchWidthOrHeight, reference 1080 x 1920
        float scale;  // expected pixels per canvas unit
    };
    const Case cases[] = {
        {{1080, 1920}, 0.5f, 1.0f},           // the reference phone
        {{1440, 2560}, 0.5f, 4.0f / 3.0f},    // a denser phone: everything grows
        {{1280, 720}, 0.5f, 2.0f / 3.0f},     // a desktop window: width and height blended
        {{1280, 720}, 0.0f, 1280.0f / 1080},  // following the width only
        {{1280, 720}, 1.0f, 720.0f / 1920},   // following the height only
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(::testing::Message() << t.screen.x << "x" << t.screen.y << " match " << t.match);
        UiWorld w(t.screen);
        Object* canvas = ui::CreateCanvas("Canvas", {1080, 1920});
        canvas->GetComponent<CanvasScaler>()->matchWidthOrHeight = t.match;
        const float s = t.scale, W = t.screen.x, H = t.screen.y;
        ASSERT_NEAR(canvas->GetComponent<Canvas>()->scaleFactor(), s, 1e-4f);

        // Pinned to the top-right corner, 20 units in and 30 down.
        Object* a = ui::CreateElement("A", canvas, {-20, -30}, {200, 100}, {1, 1});
        ExpectRect(a->GetComponent<RectTransform>()->ScreenRect(), W - 220 * s, H - 130 * s, 200 * s, 100 * s);
        // Stretched over the canvas with a 10-unit margin.
        Object* b = ui::CreateStretched("B", canvas, 10);
        ExpectRect(b->GetComponent<RectTransform>()->ScreenRect(), 10 * s, 10 * s, W - 20 * s, H - 20 * s);
        // Anchored at the centre with its pivot at its own bottom-left corner.
        Object* c = ui::CreateElement("C", canvas, {0, 0}, {100, 100});
        c->GetComponent<RectTransform>()->pivot = {0, 0};
        ExpectRect(c->GetComponent<RectTransform>()->ScreenRect(), W / 2, H / 2, 100 * s, 100 * s);
        // A strip along A's bottom edge, 5 units short at each end and 20 tall.
        Object* d = ui::CreateElement("D", a, {0, 0}, {-10, 20});
        auto* drt = d->GetComponent<RectTransform>();
        drt->SetAnchors({0, 0}, {1, 0});
        drt->pivot = {0.5f, 0};
        ExpectRect(drt->ScreenRect(), W - 215 * s, H - 130 * s, 190 * s, 20 * s);
        EXPECT_NEAR(drt->rect().width, 190, 0.01f);
        EXPECT_NEAR(drt->rect().x, -95, 0.01f);  // relative to the pivot
    }
}

TEST(UiLayout, SizeWithCurrentAnchorsKeepsTheAnchorsAndPoseScalesAboutThePivot) {
    UiWorld w({1080, 1920});
    Object* canvas = ui::CreateCanvas("Canvas", {1080, 1920});
    Object* bar = ui::CreateElement("Bar", canvas, {0, 0}, {0, 40}, {0, 0.5f});
    auto* rt = bar->GetComponent<RectTransform>();
    rt->SetAnchors({0.1f, 0.5f}, {0.9f, 0.5f});  // 864 units of anchored width
    rt->pivot = {0, 0.5f};
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
    EXPECT_NEAR(rt->rect().width, 300, 0.01f);
    EXPECT_EQ(rt->anchorMin, Vec2(0.1f, 0.5f));
    EXPECT_NEAR(rt->sizeDelta.x, 300 - 864, 0.01f);

    // An animated pose grows about the pivot (the left edge stays) and slides on top.
    UiPose pose;
    pose.scale = {2, 2};
    pose.offset = {10, 0};
    rt->SetPose(pose);
    const Rect r = rt->ScreenRect();
    EXPECT_NEAR(r.x, 108 + 10, 0.01f);
    EXPECT_NEAR(r.width, 600, 0.01f);
    EXPECT_NEAR(r.center().y, 960, 0.01f);
}

}  // namespace
}  // namespace engine
