#pragma once
// The main menu scene "TicketMainMenu": the course carousel with its cards, continue and new
// game, sign-in and achievements, the news header, the first-run data notice, the loading
// fade, and a 3D diorama of each course behind it all.
//
//   engine::SceneManager::SetBuildList({game::scenes::MainMenuScene(), parkScene, rooftopsScene, pause});
//
// The menu starts a course by the build index of the scene whose path (or name) is the
// course's `name` in `courses`: by default "Scenes/Park" for course 0 and "Scenes/Rooftops"
// for course 1. The menu lays itself out for the screen's shape (landscape or portrait) and
// again whenever it changes (game/menu/menu_layout.h); the scene is built in steps, so an
// asynchronous load spreads over frames.

#include <filesystem>
#include <vector>

#include "engine/core/scene.h"
#include "engine/storage/content_folder.h"
#include "game/menu/main_menu_controller.h"

namespace game::scenes {

inline constexpr const char* kMainMenuSceneName = "TicketMainMenu";
inline constexpr const char* kMainMenuScenePath = "Scenes/TicketMainMenu";
inline constexpr const char* kParkScenePath = "Scenes/Park";
inline constexpr const char* kRooftopsScenePath = "Scenes/Rooftops";

/// The two courses in course-index order, each with its par: the sum of its tracks' pars.
std::vector<MainMenuController::CourseData> DefaultMenuCourses();

struct MainMenuSceneOptions {
    std::vector<MainMenuController::CourseData> courses = DefaultMenuCourses();
    /// Where courses/, sounds/ are read from.
    std::filesystem::path contentDir = engine::ContentFolder::Path();
};

engine::SceneDef MainMenuScene(MainMenuSceneOptions options = {});

}  // namespace game::scenes
