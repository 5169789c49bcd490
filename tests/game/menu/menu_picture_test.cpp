// The main menu drawn by the real renderer and interface (under a display: xvfb-run):
// both carousel pages, the data notice, the loading bar, the Christmas season, and phone
// sizes in portrait and landscape. The pictures land in the build folder.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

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
#include "engine/ui/ui_builder.h"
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

// [SECTION] reading the pictures

using engine::Color;
using engine::Rect;

/// Where an element was drawn (screen pixels, bottom-left origin, as the pictures are).
Rect Drawn(const char* path) {
    const engine::Object* o = engine::Object::Find(path);
    EXPECT_NE(o, nullptr) << path;
    const auto* r = o ? o->GetComponent<engine::RectTransform>() : nullptr;
    return r ? r->ScreenRect() : Rect{};
}

bool Near(const Color& a, const Color& b, float tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
bool Bright(const Color& c) { return c.r > 0.88f && c.g > 0.88f && c.b > 0.88f; }
bool Ink(const Color& c) { return Near(c, engine::ui::kTextColor, 0.12f); }
bool Accent(const Color& c) { return Near(c, engine::ui::kAccentColor, 0.1f); }
float Brightness(const Color& c) { return (c.r + c.g + c.b) / 3; }

/// The share of the pixels in `area` (every other one each way) for which `test` holds.
template <typename Test>
float Share(const engine::PixelImage& image, const Rect& area, Test test) {
    int hits = 0, all = 0;
    for (int y = static_cast<int>(area.y) + 1; y < static_cast<int>(area.yMax()) - 1; y += 2)
        for (int x = static_cast<int>(area.x) + 1; x < static_cast<int>(area.xMax()) - 1; x += 2, ++all)
            if (test(image.At(x, y))) ++hits;
    return all ? static_cast<float>(hits) / static_cast<float>(all) : 0.0f;
}

/// The share of pixels in `area` that differ between two pictures by more than a trace.
float Changed(const engine::PixelImage& a, const engine::PixelImage& b, const Rect& area) {
    int hits = 0, all = 0;
    for (int y = static_cast<int>(area.y); y < static_cast<int>(area.yMax()); y += 2)
        for (int x = static_cast<int>(area.x); x < static_cast<int>(area.xMax()); x += 2, ++all)
            if (!Near(a.At(x, y), b.At(x, y), 0.08f)) ++hits;
    return all ? static_cast<float>(hits) / static_cast<float>(all) : 0.0f;
}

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
    const engine::PixelImage rooftops = Save(*renderer, "menu-rooftops.png");
    // The other course's card and diorama fill the middle of the screen now.
    const Rect middle{320, 180, 640, 360};
    EXPECT_GT(Changed(park, rooftops, middle), 0.5f) << "the second page is not drawn";

    auto* menu = engine::Object::FindObjectOfType<MainMenuController>();
    ASSERT_NE(menu, nullptr);
    menu->PlaySelectedScene();
    Run(*engine, 31 + 18);  // the fade, then about half of the load
    const engine::PixelImage loading = Save(*renderer, "menu-loading.png");
    // Under the opaque loading screen the menu's world is not drawn any more.
    EXPECT_FALSE(renderer->lastFrame().hasCamera);
    EXPECT_TRUE(renderer->lastFrame().opaque.empty());
    // The loading screen covers the menu in the colour the fade picked, and the bar has
    // grown about half way along its track: its colour up to its end, the pale track after.
    const auto* background = engine::Object::Find("LoadingCanvas/FadingOverlay")->GetComponent<engine::Image>();
    const Color fill = background->color();
    EXPECT_GT(Share(loading, {0, 0, 1280, 720}, [&](const Color& c) { return Near(c, fill, 0.03f); }), 0.8f)
        << "no loading screen";
    const Rect track = Drawn("LoadingCanvas/FadingOverlay/LoadingTrack");
    const Rect bar = Drawn("LoadingCanvas/FadingOverlay/LoadingTrack/LoadingBar");
    ASSERT_GT(track.width, 100);
    EXPECT_GT(bar.width, track.width * 0.25f);
    EXPECT_LT(bar.width, track.width * 0.75f);
    const float row = bar.center().y;
    const Color barColour =
        engine::Object::Find("LoadingCanvas/FadingOverlay/LoadingTrack/LoadingBar")->GetComponent<engine::Image>()->color();
    const auto isBar = [&](const Color& c) { return Near(c, barColour, 0.03f); };
    EXPECT_GT(Share(loading, {bar.x + 12, row - 3, bar.width - 24, 6}, isBar), 0.9f) << "the bar is not drawn";
    EXPECT_EQ(Share(loading, {bar.xMax() + 12, row - 3, track.xMax() - bar.xMax() - 24, 6}, isBar), 0.0f)
        << "the bar is drawn past its end";
    EXPECT_GT(Brightness(loading.At(static_cast<int>(bar.xMax() + 20), static_cast<int>(row))), Brightness(fill) + 0.05f)
        << "the track beyond the bar is not drawn";
}

TEST_F(MenuPicture, DataNoticeAndItsLongerExplanation) {
    Shot shot;
    shot.noticeSeen = false;
    SeedState(shot);
    engine::RenderSystem* renderer = nullptr;
    auto engine = Start(shot, renderer);
    Run(*engine, 30);
    const engine::PixelImage notice = Save(*renderer, "menu-notice.png");
    const Rect panel = Drawn("NoticeCanvas/DataNotice/Panel");
    const Rect details = Drawn("NoticeCanvas/DataNotice/Panel/Details");
    ASSERT_GT(panel.width, 200);
    // A light card with dark writing on it, over a menu dimmed around it.
    EXPECT_GT(Share(notice, panel, Bright), 0.6f) << "no card";
    EXPECT_GT(Share(notice, Drawn("NoticeCanvas/DataNotice/Panel/Title"), Ink), 0.02f) << "no title";
    EXPECT_GT(Share(notice, Drawn("NoticeCanvas/DataNotice/Panel/Summary"), Ink), 0.02f) << "no summary";
    EXPECT_LT(Share(notice, {0, 0, panel.x, 720}, Bright), 0.02f) << "the menu beside the card is not dimmed";
    EXPECT_EQ(Share(notice, details, Accent), 0.0f) << "the longer explanation shows before it is asked for";

    engine::Object::FindObjectOfType<DataSettings>()->ShowMoreInformation();
    Run(*engine, 30);
    const engine::PixelImage info = Save(*renderer, "menu-notice-info.png");
    // The details, with the orange privacy link, in place of the summary.
    EXPECT_GT(Share(info, details, Ink), 0.02f) << "no details";
    EXPECT_GT(Share(info, details, Accent), 0.001f) << "no link";
    EXPECT_GT(Changed(notice, info, details), 0.05f);
}

TEST_F(MenuPicture, ChristmasWithNews) {
    // The same menu out of season and without news, to tell what the season adds.
    Shot plain;
    SeedState(plain);
    engine::PixelImage before;
    {
        engine::RenderSystem* renderer = nullptr;
        auto engine = Start(plain, renderer);
        Run(*engine, 40);
        ASSERT_TRUE(renderer->ReadLastFrame(before));
    }
    Shot shot;
    shot.christmas = true;
    shot.news = true;
    engine::RenderSystem* renderer = nullptr;
    auto engine = Start(shot, renderer);
    Run(*engine, 40);
    const engine::PixelImage christmas = Save(*renderer, "menu-christmas.png");

    // Snow and fairy lights round the dioramas: out of the news line's way, the only change
    // from the plain menu is what the season adds, and it is light on the picture.
    const Rect news = Drawn("MenuCanvas/NewsHeader/Backdrop");
    const Rect newsAndShadow{news.x - 60, news.y - 60, news.width + 120, news.height + 120};
    int lighter = 0;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x)
            if (!newsAndShadow.Contains({static_cast<float>(x), static_cast<float>(y)}) &&
                Brightness(christmas.At(x, y)) > Brightness(before.At(x, y)) + 0.03f)
                ++lighter;
    EXPECT_GE(lighter, 30) << "no decorations: " << lighter << " pixels lighter than out of season";
    // The news line: a light bar with the text and the orange link button on it.
    ASSERT_GT(news.width, 200);
    EXPECT_GT(Share(christmas, news, Bright), 0.5f) << "no news bar";
    EXPECT_GT(Share(christmas, Drawn("MenuCanvas/NewsHeader/NewsText"), Ink), 0.02f) << "no news text";
    EXPECT_GT(Share(christmas, Drawn("MenuCanvas/NewsHeader/NewsLinkButton"), Accent), 0.5f) << "no news button";
    EXPECT_GT(Changed(before, christmas, news), 0.3f) << "the news bar was there without news";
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
