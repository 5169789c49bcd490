// The pause menu lays itself out for the screen's shape, again whenever it changes: side by
// side in landscape, the actions under the settings in portrait, always inside the screen.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/rect_transform.h"
#include "game/persistence/settings_manager.h"
#include "game/scenes/pause_scene.h"
#include "tests/engine/ui/ui_world.h"

namespace {

engine::Rect ScreenRectOf(const char* path) {
    engine::Object* o = engine::Object::Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? o->GetComponent<engine::RectTransform>()->ScreenRect() : engine::Rect{};
}

bool Inside(const engine::Rect& r, engine::Vec2 screen) {
    return r.x >= 0 && r.y >= 0 && r.x + r.width <= screen.x && r.y + r.height <= screen.y;
}

TEST(PauseLayout, EveryScreenShapeGetsAFittingLayoutAndATurnRelaysIt) {
    SettingsManager::ResetForTests();
    engine::testing::UiWorld w({1280, 720});
    w.Build([] { scenes::BuildPauseMenu(); });
    w.Step(30);  // past the pop-in
    struct Case {
        engine::Vec2 screen;
        bool stacked;  // the actions under the settings
    };
    // The same menu, turned and resized in one run: each change lays it out again.
    const Case cases[] = {
        {{1280, 720}, false}, {{1080, 2340}, true}, {{2340, 1080}, false},
        {{2048, 1536}, false}, {{720, 1280}, true}, {{1280, 720}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
        w.ui.SetScreenSize(c.screen);
        w.Step(2);
        const engine::Rect panel = ScreenRectOf("PauseCanvas/Main/Panel");
        EXPECT_TRUE(Inside(panel, c.screen)) << "the panel runs off the screen";
        const engine::Rect settings = ScreenRectOf("PauseCanvas/Main/Panel/Quality");
        const engine::Rect resume = ScreenRectOf("PauseCanvas/Main/Panel/Resume");
        const engine::Rect comfort = ScreenRectOf("PauseCanvas/Main/Panel/Comfort");
        EXPECT_TRUE(Inside(comfort, c.screen));
        if (c.stacked) {
            EXPECT_LT(resume.y + resume.height, settings.y) << "the actions sit under the settings";
        } else {
            EXPECT_GT(resume.x, settings.x + settings.width * 0.5f) << "the actions sit beside the settings";
            EXPECT_GT(resume.y + resume.height, settings.y);
        }
        // Text stays readable: the panel is not shrunk to a stamp.
        EXPECT_GT(panel.width, 0.8f * std::min(c.screen.x, c.screen.y));
        EXPECT_TRUE(Inside(ScreenRectOf("PauseCanvas/Confirmation/Panel"), c.screen));
        EXPECT_TRUE(Inside(ScreenRectOf("PauseCanvas/Credits/Panel"), c.screen));
    }
    SettingsManager::ResetForTests();
}

}  // namespace
