// The local achievements screen: opened by the game services while signed in, one row per
// achievement with its state, closed by its button. Drawn for real when a display exists.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/window.h"
#include "engine/core/object.h"
#include "engine/render/gl/gl_device.h"
#include "engine/render/image.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_system.h"
#include "engine/services/achievements_overlay.h"
#include "engine/services/local_game_services.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_overlay.h"
#include "tests/engine/render/picture_window.h"
#include "tests/engine/render/render_scene.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_world.h"

namespace {

// The game's own content file is used, so the row numbers, counts and ids below follow it and have
// to change when it does.
const std::filesystem::path kDefinitions = std::filesystem::path(MINIGOLF_CONTENT_DIR) / "achievements.json";

// Both point to systems added to the engine, so they are usable only as long as that engine lives.
struct Services {
    engine::LocalGameServices* services;
    engine::AchievementsOverlay* overlay;
};

// The services come first because the overlay is built on them. They are also registered under the
// general interface, so code that asks for `GameServices` finds this implementation.
Services Install(engine::Engine& engine) {
    auto& services = engine.AddSystem<engine::LocalGameServices>(
        engine::LocalGameServicesSettings{.definitionsFile = kDefinitions, .playerName = "Robin"});
    engine.RegisterSystemAs<engine::GameServices>(&services);
    auto& overlay = engine.AddSystem<engine::AchievementsOverlay>(services);
    return {&services, &overlay};
}

TEST(AchievementsOverlay, OpensWhileSignedInListsEveryAchievementAndCloses) {
    // Declared before the world so that it is destroyed after it: the services work over this
    // folder until the engine is gone.
    engine::testing::TempDataFolder folder;
    engine::testing::TestWorld world;
    engine::InstallUi(world.engine());
    auto [services, overlay] = Install(world.engine());

    services->ShowAchievementsUI();
    world.Step();
    EXPECT_FALSE(overlay->IsOpen()) << "signed out: no screen";

    services->SignIn([](bool) {});
    // Sign-in is answered in a later frame, and reports made before that are dropped, so the world
    // has to step before the two calls below.
    world.Step(2);
    services->IncrementAchievement("CgkIr8mVqc4PEADQ", 2, [](bool) {});  // volcanologist, 2 of 3
    services->ReportProgress("CgkIr8mVqc4PEAAQ", 100, [](bool) {});       // weekend trip
    world.Step(2);
    services->ShowAchievementsUI();
    world.Step();
    ASSERT_TRUE(overlay->IsOpen());

    engine::Object* content = overlay->root()->FindChild("Panel/Viewport/Content");
    ASSERT_NE(content, nullptr);
    // One row for each definition, in the order of the content file, which is what lets the checks
    // below pick rows by number.
    EXPECT_EQ(content->childCount(), 16);
    auto stateOf = [&](int row) {
        return content->GetChild(row)->FindChild("State")->GetComponent<engine::Label>()->text();
    };
    EXPECT_EQ(stateOf(0), "\uE86C Unlocked");  // weekend trip
    // A started incremental achievement shows its count where an untouched one shows that it is
    // locked.
    EXPECT_EQ(stateOf(12), "2 / 3");           // volcanologist
    EXPECT_EQ(stateOf(4), "\uE897 Locked");    // appreciation

    // Invokes the button's event directly, so this covers what the button does and not whether a
    // pointer can reach it.
    overlay->root()->FindChild("Panel/CloseButton")->GetComponent<engine::Button>()->onClick.Invoke();
    world.Step();
    EXPECT_FALSE(overlay->IsOpen());
    EXPECT_EQ(engine::Object::Find("AchievementsOverlay"), nullptr);
}

TEST(AchievementsOverlay, PictureOverAScene) {
    std::string why;
    // A machine without a display gets no window; the test is then skipped with the reason, not
    // failed.
    auto window = picture::OpenWindow(1280, 720, why);
    if (!window) GTEST_SKIP() << why;
    engine::testing::TempDataFolder folder;
    engine::QualitySettings::Reset();
    {
        // The inner block ends the engine and its renderer while the window they draw to is still
        // open, and before the quality level is reset.
        engine::Engine engine;
        auto& renderer = picture::AddRenderer(engine, *window);
        engine.CreateEmptyScene("Test");
        engine::InstallUi(engine);
        auto [services, overlay] = Install(engine);
        render_scene::BuildCourseScene(30);
        services->SignIn([](bool) {});
        for (int i = 0; i < 2; ++i) engine.Frame(1.0f / 60.0f);
        // Two achievements are unlocked outright and two are advanced by steps, so the picture
        // shows rows in different states.
        services->ReportProgress("CgkIr8mVqc4PEAAQ", 100, [](bool) {});
        services->ReportProgress("CgkIr8mVqc4PEABQ", 100, [](bool) {});
        services->IncrementAchievement("CgkIr8mVqc4PEABA", 3, [](bool) {});
        services->IncrementAchievement("CgkIr8mVqc4PEACw", 9, [](bool) {});
        for (int i = 0; i < 2; ++i) engine.Frame(1.0f / 60.0f);
        services->ShowAchievementsUI();
        for (int i = 0; i < 10; ++i) engine.Frame(1.0f / 60.0f);
        engine::PixelImage image;
        // Without pixels the checks below would mean nothing, so a failed read ends the test here.
        ASSERT_TRUE(renderer.ReadLastFrame(image));
        // The panel is near-white at its centre, the backdrop darker than the sky beside it.
        const engine::Color centre = image.At(640, 100);
        // The three channels add up to at most 3, so 2.6 asks for an average of about 0.87. The
        // limit of 2.0 for the corner is an average of about 0.67, which leaves a clear gap
        // between panel and backdrop.
        EXPECT_GT(centre.r + centre.g + centre.b, 2.6f);
        const engine::Color corner = image.At(20, 700);
        EXPECT_LT(corner.r + corner.g + corner.b, 2.0f);
        // The picture is kept for people to look at. The test itself only checks that it could be
        // written, not that it matches an earlier one.
        EXPECT_TRUE(engine::WritePng(std::filesystem::path(MINIGOLF_SHOT_DIR) / "achievements-overlay.png", image));
    }
    engine::QualitySettings::Reset();
}

}  // namespace
