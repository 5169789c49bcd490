// The main menu drawn by the real renderer and interface (under a display: xvfb-run):
// both carousel pages, the data notice, the loading bar, the Christmas season, and phone
// sizes in portrait and landscape. The pictures land in the build folder.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/engine/render/picture_window.h"

#include "app/window.h"
#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/render/gl/gl_device.h"
#include "engine/render/image.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/services/local_game_services.h"
#include "engine/services/local_remote_config.h"
#include "engine/storage/preferences.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_overlay.h"
#include "engine/ui/ui_system.h"
#include "game/course/game_state_data.h"
#include "game/course/savable.h"
#include "game/menu/data_settings.h"
#include "game/menu/main_menu_controller.h"
#include "game/menu/scroll_snap_rect.h"
#include "game/persistence/score_manager.h"
#include "game/scenes/main_menu_scene.h"
#include "tests/support/temp_folder.h"

namespace {

const std::filesystem::path kShots = MINIGOLF_SHOT_DIR;
const std::filesystem::path kContent = MINIGOLF_CONTENT_DIR;

struct Shot {
    int width = 1280, height = 720;
    bool noticeSeen = true;
    bool christmas = false;
    bool news = false;
};

// A stand-in course scene that takes a while to build, so the bar can be seen growing.
engine::SceneDef SlowCourse(const char* path) {
    return {path, path, [](engine::Scene&) -> engine::BuildSteps {
                for (int i = 1; i <= 40; ++i) co_yield static_cast<float>(i) / 40.0f;
            }};
}

class MenuPicture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        window_ = picture::OpenWindow(app::WindowOptions{}.width, app::WindowOptions{}.height, why);
        if (!window_) GTEST_SKIP() << why;
        engine::QualitySettings::Reset();
        ScoreManager::ResetForTests();
    }
    void TearDown() override {
        ScoreManager::ResetForTests();
        engine::QualitySettings::Reset();
        engine::RenderSettings::Reset();
        engine::UiScreen::size = {1280, 720};
        engine::Screen::SetSize(1280, 720);
    }

    // Records of a finished park course at 48 (under par) and a saved rooftops game.
    void SeedState(const Shot& shot) {
        ScoreManager& records = ScoreManager::Instance();
        for (int t = 0; t < 18; ++t) records.SetProgress(0, t, t % 3 == 0 ? 2 : 3);
        records.SubmitProgress(0);
        Savable<GameStateData>("rooftops.dat").Save(GameStateData{});
        if (shot.noticeSeen) engine::Preferences::SetInt("viewedDialog", 1);
        engine::Preferences::Save();
    }

    std::unique_ptr<engine::Engine> Start(const Shot& shot, engine::RenderSystem*& renderer) {
        engine::Screen::SetSize(shot.width, shot.height);
        auto engine = std::make_unique<engine::Engine>();
        renderer = &picture::AddRenderer(*engine, *window_);
        input_ = &engine->AddSystem<engine::InputSystem>();
        engine::UISystem& ui = engine::InstallUi(*engine);
        ui.SetScreenSize({static_cast<float>(shot.width), static_cast<float>(shot.height)});
        auto& services = engine->AddSystem<engine::LocalGameServices>(
            engine::LocalGameServicesSettings{.definitionsFile = kContent / "achievements.json"});
        engine->RegisterSystemAs<engine::GameServices>(&services);
        const std::filesystem::path remote = folder_.File("remote.json");
        std::ofstream(remote) << "{\"christmas\": " << (shot.christmas ? "true" : "false")
                              << ", \"ShowNews\": " << (shot.news ? "true" : "false")
                              << ", \"ShowNewsButton\": true, \"NewsText\": \"<b>New:</b> the Rooftops course is open!\", "
                                 "\"NewsLinkLabel\": \"Read\", \"NewsLink\": \"https://example.com/news\"}";
        auto& config = engine->AddSystem<engine::LocalRemoteConfig>(
            engine::RemoteConfigSettings{.defaultsFile = kContent / "remote-config.json", .source = remote.string()});
        engine->RegisterSystemAs<engine::RemoteConfig>(&config);
        engine::SceneManager::SetBuildList({game::scenes::MainMenuScene(), SlowCourse(game::scenes::kParkScenePath),
                                            SlowCourse(game::scenes::kRooftopsScenePath)});
        engine->LoadSceneNow(0);
        return engine;
    }

    static void Run(engine::Engine& engine, int frames) {
        for (int i = 0; i < frames; ++i) engine.Frame(1.0f / 60.0f);
    }

    static engine::PixelImage Save(engine::RenderSystem& renderer, const std::string& name) {
        engine::PixelImage image;
        EXPECT_TRUE(renderer.ReadLastFrame(image));
        EXPECT_TRUE(engine::WritePng(kShots / name, image));
        return image;
    }

    engine::testing::TempDataFolder folder_;
    std::unique_ptr<app::Window> window_;
    engine::InputSystem* input_ = nullptr;
};

// Scene frames drawn over `frames` frames of 1/60 s.
std::uint64_t DrawnOver(engine::Engine& engine, engine::RenderSystem& renderer, int frames) {
    const std::uint64_t before = renderer.sceneFramesDrawn();
    for (int i = 0; i < frames; ++i) engine.Frame(1.0f / 60.0f);
    return renderer.sceneFramesDrawn() - before;
}

// Left alone, the title's clouds, sun, sway and turning props all step together a few
// times a second, so only those frames are drawn; a key press gives back every frame.
TEST_F(MenuPicture, TheUntouchedTitleDrawsAFewFramesASecondAndEveryFrameOnceTouched) {
    Shot shot;
    SeedState(shot);
    engine::RenderSystem* renderer = nullptr;
    auto engine = Start(shot, renderer);
    Run(*engine, 90);  // settle: the first second after start runs at full rate

    const std::uint64_t untouched = DrawnOver(*engine, *renderer, 4 * 60);
    EXPECT_GE(untouched, 4u * 4u) << "the title should still move while untouched";
    EXPECT_LE(untouched, 4u * 5u + 1u);

    input_->Push(engine::InputEvent::KeyDown(engine::Key::LeftShift));
    input_->Push(engine::InputEvent::KeyUp(engine::Key::LeftShift));
    EXPECT_GE(DrawnOver(*engine, *renderer, 30), 29u) << "after a touch every frame moves again";

    // Quiet again: back to a few frames a second after the pause.
    Run(*engine, 90);
    EXPECT_LE(DrawnOver(*engine, *renderer, 2 * 60), 2u * 5u + 1u);
}

TEST_F(MenuPicture, BothPagesAndTheLoadingBar) {
    Shot shot;
    SeedState(shot);
    engine::RenderSystem* renderer = nullptr;
    auto engine = Start(shot, renderer);
    Run(*engine, 40);
    const engine::PixelImage park = Save(*renderer, "menu-park.png");
    EXPECT_EQ(park.width, 1280);

    auto* carousel = engine::Object::FindObjectOfType<ScrollSnapRect>();
    ASSERT_NE(carousel, nullptr);
    carousel->NextScreen();
    Run(*engine, 60);
    Save(*renderer, "menu-rooftops.png");

    auto* menu = engine::Object::FindObjectOfType<MainMenuController>();
    ASSERT_NE(menu, nullptr);
    menu->PlaySelectedScene();
    Run(*engine, 31 + 18);  // the fade, then about half of the load
    const engine::PixelImage loading = Save(*renderer, "menu-loading.png");
    // Under the opaque loading screen the menu's world is not drawn any more, and the screen
    // covers the whole picture (corner to corner in its own colour).
    EXPECT_FALSE(renderer->lastFrame().hasCamera);
    EXPECT_TRUE(renderer->lastFrame().opaque.empty());
    const engine::Color background = menu->loadingBackground->color();
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{loading.width - 1, loading.height - 1}}) {
        const engine::Color c = loading.At(x, y);
        EXPECT_NEAR(c.r, background.r, 2.0f / 255) << x << "," << y;
        EXPECT_NEAR(c.g, background.g, 2.0f / 255) << x << "," << y;
        EXPECT_NEAR(c.b, background.b, 2.0f / 255) << x << "," << y;
    }
}

TEST_F(MenuPicture, DataNoticeAndItsLongerExplanation) {
    Shot shot;
    shot.noticeSeen = false;
    SeedState(shot);
    engine::RenderSystem* renderer = nullptr;
    auto engine = Start(shot, renderer);
    Run(*engine, 30);
    Save(*renderer, "menu-notice.png");
    engine::Object::FindObjectOfType<DataSettings>()->ShowMoreInformation();
    Run(*engine, 30);
    Save(*renderer, "menu-notice-info.png");
}

TEST_F(MenuPicture, ChristmasWithNews) {
    Shot shot;
    shot.christmas = true;
    shot.news = true;
    SeedState(shot);
    engine::RenderSystem* renderer = nullptr;
    auto engine = Start(shot, renderer);
    Run(*engine, 40);
    Save(*renderer, "menu-christmas.png");
}

TEST_F(MenuPicture, PhonePortraitAndLandscape) {
    Shot shot;
    SeedState(shot);
    for (auto [w, h, name] : {std::tuple{720, 1280, "menu-portrait.png"}, std::tuple{1080, 2340, "menu-phone-portrait.png"},
                              std::tuple{2340, 1080, "menu-phone-landscape.png"}}) {
        shot.width = w;
        shot.height = h;
        engine::RenderSystem* renderer = nullptr;
        auto engine = Start(shot, renderer);
        Run(*engine, 40);
        const engine::PixelImage image = Save(*renderer, name);
        EXPECT_EQ(image.width, w);
        EXPECT_EQ(image.height, h);
    }
}

}  // namespace
