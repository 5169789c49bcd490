// The pause menu drawn by the real renderer over a plain course-like scene, at the size of
// the documentation pictures. Skips without a display (run under xvfb-run).
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/engine/render/picture_window.h"

#include "app/window.h"
#include "engine/core/engine.h"
#include "engine/render/gl/gl_device.h"
#include "engine/render/image.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_overlay.h"
#include "game/persistence/settings_manager.h"
#include "game/scenes/pause_scene.h"
#include "game/ui/pause.h"
#include "tests/engine/render/render_scene.h"
#include "tests/support/temp_folder.h"

using engine::Color;

namespace {

// Renders the pause menu in a real window, checks a few pixels and one label, and writes three
// pictures to the output folder. The settings are changed first, then the menu is built over a
// course scene and frames are run until its animations have settled. Layout rectangles from
// ScreenRectOf tell where to sample the frame read back, and Distance compares a sample with an
// expected colour as the sum of the channel differences. The confirmation and credits pages are
// opened in turn and captured without pixel checks.
float Distance(Color a, Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// A missing object is reported and gives an empty rectangle, so the test goes on and names the
// path. An object that is found must have a RectTransform.
engine::Rect ScreenRectOf(const char* path) {
    engine::Object* o = engine::Object::Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? o->GetComponent<engine::RectTransform>()->ScreenRect() : engine::Rect{};
}

}  // namespace

TEST(PausePicture, PauseMenuOverACourse) {
    std::string why;
    auto window = picture::OpenWindow(1280, 720, why);
    if (!window) GTEST_SKIP() << why;

    engine::testing::TempDataFolder folder;
    SettingsManager::ResetForTests();
    engine::QualitySettings::Reset();
    {
        // The engine lives in this inner block, so it and its renderer are gone before the
        // settings are reset and before the window, declared outside, closes.
        engine::Engine engine;
        auto& renderer = picture::AddRenderer(engine, *window);
        engine.CreateEmptyScene("Course");
        render_scene::BuildCourseScene(30);
        engine::InstallUi(engine);
        SettingsManager& settings = SettingsManager::Instance();
        // Set before the menu is built, so the menu has to pick these values up when it opens: 0.8
        // must appear as "80" and the inverted tilt as the highlighted choice.
        settings.SetSfxVolume(0.8f);
        settings.SetMusicVolume(0.5f);
        settings.SetQuality(2);
        settings.SetInvertYAxis(true);
        engine.BeginAwakeBatch();
        scenes::BuildPauseMenu();
        engine.EndAwakeBatch();
        for (int i = 0; i < 30; ++i) engine.Frame(1.0f / 60.0f);  // past the pop-in and the toggles' fades

        engine::PixelImage image;
        ASSERT_TRUE(renderer.ReadLastFrame(image));
        // Captures the image by reference, so it reads whichever frame was fetched last.
        // Coordinates are cut to whole pixels and must lie inside the picture.
        auto at = [&](float x, float y) { return image.At(static_cast<int>(x), static_cast<int>(y)); };
        const engine::Rect resume = ScreenRectOf("PauseCanvas/Main/Panel/Resume");
        // The limit applies to all three channels together: 0.08 is about 20 steps of 255 in
        // total.
        EXPECT_LT(Distance(at(resume.x + resume.width * 0.08f, resume.center().y), Color::Hex(0xFF8A3D)), 0.08f);
        const engine::Rect panel = ScreenRectOf("PauseCanvas/Main/Panel");
        const Color margin = at(panel.x + 14, panel.center().y);
        // Pure white would sum to 3, so 2.7 asks for an average of 0.9 per channel at the panel's
        // left margin.
        EXPECT_GT(margin.r + margin.g + margin.b, 2.7f);
        const engine::Rect tilt = ScreenRectOf("PauseCanvas/Main/Panel/Tilt/Inverted");
        EXPECT_LT(Distance(at(tilt.x + 16, tilt.center().y), Color::Hex(0xFF8A3D)), 0.08f);
        EXPECT_EQ(engine::Object::Find("PauseCanvas/Main/Panel/Effects/Value")->GetComponent<engine::Label>()->text(),
                  "80");

        const std::filesystem::path out = std::filesystem::path(MINIGOLF_UI_OUTPUT_DIR) / "pause-menu.png";
        EXPECT_TRUE(engine::WritePng(out, image));

        // The two other pages, for the documentation.
        auto* pause = engine::Object::FindObjectOfType<Pause>();
        ASSERT_NE(pause, nullptr);
        pause->ShowRespawnConfirmation();
        for (int i = 0; i < 20; ++i) engine.Frame(1.0f / 60.0f);
        ASSERT_TRUE(renderer.ReadLastFrame(image));
        EXPECT_TRUE(engine::WritePng(std::filesystem::path(MINIGOLF_UI_OUTPUT_DIR) / "pause-confirmation.png", image));
        // Invokes the cancel button's click event directly, without a pointer, to leave the
        // confirmation before the credits are opened.
        pause->cancelButton->onClick.Invoke();
        pause->ShowCredits();
        // A third of a second at 60 frames per second, so the page has time to appear before it is
        // captured.
        for (int i = 0; i < 20; ++i) engine.Frame(1.0f / 60.0f);
        ASSERT_TRUE(renderer.ReadLastFrame(image));
        EXPECT_TRUE(engine::WritePng(std::filesystem::path(MINIGOLF_UI_OUTPUT_DIR) / "pause-credits.png", image));
    }
    SettingsManager::ResetForTests();
    engine::QualitySettings::Reset();
}
