#pragma once
// CourseSceneRig: the real course scene of the park, loaded from the build list as the
// program loads it (course content, interface, controls), with headless audio, physics, the
// local game services and the interface toolkit at a fixed screen size. Fingers go in
// through the input system. The data folder starts empty: write preferences before Load().

#include <filesystem>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/core/object.h"
#include "engine/physics/physics_world.h"
#include "engine/render/quality_settings.h"
#include "engine/render/screen.h"
#include "engine/services/local_game_services.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_overlay.h"
#include "engine/ui/ui_system.h"
#include "game/course/game_manager.h"
#include "game/persistence/audio_manager.h"
#include "game/persistence/score_manager.h"
#include "game/persistence/settings_manager.h"
#include "game/scenes/build_list.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_world.h"

namespace comfort_rig {

// Two screen rectangles overlap by more than half a pixel.
inline bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.xMax() - 0.5f && b.x < a.xMax() - 0.5f && a.y < b.yMax() - 0.5f && b.y < a.yMax() - 0.5f;
}

inline void ForgetSingletons() {
    AudioManager::ResetForTests();
    SettingsManager::ResetForTests();
    ScoreManager::ResetForTests();
    engine::QualitySettings::Reset();
}

class CourseSceneRig {
public:
    explicit CourseSceneRig(engine::Vec2 screen = {1280, 720}) : screen_(screen) {
        ForgetSingletons();
        engine::Screen::SetSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
        w.engine().AddSystem<engine::PhysicsWorld>();
        w.engine().AddSystem<engine::AudioSystem>(engine::AudioSettings{.headless = true});
        services = &w.engine().AddSystem<engine::LocalGameServices>(engine::LocalGameServicesSettings{
            .definitionsFile = std::filesystem::path(MINIGOLF_CONTENT_DIR) / "achievements.json"});
        w.engine().RegisterSystemAs<engine::GameServices>(services);
        engine::InstallUi(w.engine()).SetScreenSize(screen);
    }
    ~CourseSceneRig() {
        ForgetSingletons();
        engine::Screen::SetSize(1280, 720);
    }

    /// Loads the park's course scene and runs until the first shot is offered.
    bool Load(int level = 0) {
        engine::SceneManager::SetBuildList(scenes::BuildList());
        w.engine().LoadSceneNow(scenes::CourseBuildIndex(level));
        w.Step(1);
        game = GameManager::Instance();
        return game && w.StepUntil([&] { return game->GuiManager().UiState() == UIState::AimView; }, 1500, 0.02f);
    }

    /// The object with this path, or null (with a test failure).
    engine::Object* Find(const std::string& path) const {
        engine::Object* o = engine::Object::Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    /// Screen rectangle in pixels, bottom-left origin.
    engine::Rect RectOf(const std::string& path) const {
        engine::Object* o = Find(path);
        auto* r = o ? o->GetComponent<engine::RectTransform>() : nullptr;
        return r ? r->ScreenRect() : engine::Rect{};
    }
    float width() const { return screen_.x; }
    float height() const { return screen_.y; }

    engine::testing::TempDataFolder folder;
    engine::testing::TestWorld w;
    engine::LocalGameServices* services = nullptr;
    GameManager* game = nullptr;

private:
    engine::Vec2 screen_;
};

}  // namespace comfort_rig
