// The interface drawn by the real renderer: the sample panel over a course scene, at the
// size of the documentation pictures. Skips without a display (run under xvfb-run).
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/window.h"
#include "engine/core/engine.h"
#include "engine/render/gl/gl_device.h"
#include "engine/render/image.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_overlay.h"
#include "engine/ui/ui_target.h"
#include "tests/engine/render/picture_window.h"
#include "tests/engine/render/render_scene.h"
#include "tests/engine/ui/sample_panel.h"

using engine::Color;

namespace {

float Distance(Color a, Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

class UiPicture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        window = picture::OpenWindow(1280, 720, why);
        if (!window) GTEST_SKIP() << why;
        engine::QualitySettings::Reset();
        engine = std::make_unique<engine::Engine>();
        renderer = &picture::AddRenderer(*engine, *window);
        engine->CreateEmptyScene("Test");
    }
    void TearDown() override {
        engine.reset();
        window.reset();
        engine::QualitySettings::Reset();
    }

    std::unique_ptr<app::Window> window;
    std::unique_ptr<engine::Engine> engine;
    engine::RenderSystem* renderer = nullptr;
};

engine::Rect ScreenRectOf(const char* path) {
    engine::Object* o = engine::Object::Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? o->GetComponent<engine::RectTransform>()->ScreenRect() : engine::Rect{};
}

}  // namespace

TEST_F(UiPicture, SamplePanelIsDrawnOverTheSceneWithItsColoursAndText) {
    render_scene::BuildCourseScene(30);
    engine::InstallUi(*engine);
    ui_sample::BuildSamplePanel();
    for (int i = 0; i < 20; ++i) engine->Frame(1.0f / 60.0f);  // past the toggles' fades
    engine::PixelImage image;
    ASSERT_TRUE(renderer->ReadLastFrame(image));
    ASSERT_EQ(image.width, 1280);
    auto at = [&](float x, float y) { return image.At(static_cast<int>(x), static_cast<int>(y)); };

    // The resume button's pill is the accent colour beside its label.
    const engine::Rect resume = ScreenRectOf("PauseCanvas/Panel/ResumeButton");
    EXPECT_LT(Distance(at(resume.x + resume.width * 0.12f, resume.center().y), Color::Hex(0xFF8A3D)), 0.08f);
    // The panel is near-white in its margin; outside it the scene shows, dimmed.
    const engine::Rect panel = ScreenRectOf("PauseCanvas/Panel");
    const Color margin = at(panel.x + 12, panel.center().y);
    EXPECT_GT(margin.r + margin.g + margin.b, 2.75f);
    const Color outside = at(20, 20);
    EXPECT_LT(outside.r + outside.g + outside.b, 2.4f);
    // Only the toggle that is on is filled with the accent colour.
    const engine::Rect normal = ScreenRectOf("PauseCanvas/Panel/CameraX/Normal");
    const engine::Rect inverted = ScreenRectOf("PauseCanvas/Panel/CameraX/Inverted");
    EXPECT_LT(Distance(at(normal.x + 14, normal.center().y), Color::Hex(0xFF8A3D)), 0.08f);
    EXPECT_GT(Distance(at(inverted.x + 14, inverted.center().y), Color::Hex(0xFF8A3D)), 0.3f);
    // The title is dark ink on the panel.
    const engine::Rect title = ScreenRectOf("PauseCanvas/Panel/Title");
    float darkest = 3;
    for (float x = title.x; x < title.xMax(); x += 1) {
        const Color c = at(x, title.center().y);
        darkest = std::min(darkest, c.r + c.g + c.b);
    }
    EXPECT_LT(darkest, 1.0f);
    // The script's "target" steps find the buttons at their centres.
    const auto centre = engine::ResolveUiTarget("PauseCanvas/Panel/ResumeButton");
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->x, resume.center().x, 0.5f);

    const std::filesystem::path out = std::filesystem::path(MINIGOLF_UI_OUTPUT_DIR) / "ui-sample-panel.png";
    EXPECT_TRUE(engine::WritePng(out, image));
}
