#pragma once
// WindowedRig: the course scene rig with a hidden window whose event pump feeds the rig's
// input system, so events pushed into SDL's own queue arrive as a real device's do.

#include <SDL.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/window.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "game/camera/follow.h"
#include "game/menu/main_menu_controller.h"
#include "game/ui/gui_manager.h"
#include "tests/game/comfort/course_scene_rig.h"

namespace comfort_rig {

// The course scene with a hidden window whose event pump feeds the rig's input system.
class WindowedRig : public CourseSceneRig {
public:
    bool Open(std::string& why) {
        if (!OpenWindow(why)) return false;
        return menu ? LoadMenu() : Load();
    }
    bool OpenWindow(std::string& why) {
        if (!std::getenv("DISPLAY")) {
            why = "no display: run under xvfb-run";
            return false;
        }
        std::string error;
        app::WindowOptions options;
        options.hidden = true;
        window = app::Window::Open(options, error);
        if (!window) {
            why = "no OpenGL window: " + error;
            return false;
        }
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        window->Attach(w.input(), w.engine());
        return true;
    }
    /// Opens the game at its main menu instead of on the park.
    bool menu = false;
    bool LoadMenu() {
        engine::SceneManager::SetBuildList(scenes::BuildList());
        w.engine().LoadSceneNow(0);
        w.Step(2, 0.02f);
        return engine::Object::FindObjectOfType<MainMenuController>() != nullptr;
    }
    Follow* follow() const { return engine::Object::FindObjectOfType<Follow>(); }
    UIState state() const { return game->GuiManager().UiState(); }
    // The rig's heading about the up axis, degrees.
    float Yaw() const {
        const engine::Vec3 f = follow()->transform().rotation() * engine::math::kForward;
        return std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
    }

    std::unique_ptr<app::Window> window;
};

}  // namespace comfort_rig
