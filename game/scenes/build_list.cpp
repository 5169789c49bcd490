/*
 * Builds the ordered scene list and finds a course's index again by its scene path.
 */
#include "game/scenes/build_list.h"

#include "game/scenes/course_scene.h"
#include "game/scenes/main_menu_scene.h"
#include "game/scenes/pause_scene.h"

namespace scenes {

std::vector<engine::SceneDef> BuildList() {
    // These four stay in front, so their indices hold however many extra courses follow;
    // unplayable ones take no index.
    std::vector<engine::SceneDef> list{game::scenes::MainMenuScene(), CourseSceneDef(0), CourseSceneDef(1),
                                       PauseSceneDef()};
    for (const game::ExtraCourse& course : game::ExtraCourses::All())
        if (course.ok()) list.push_back(ExtraCourseSceneDef(course));
    return list;
}

int CourseBuildIndex(int level) {
    return engine::SceneManager::GetBuildIndexByScenePath(std::string("Scenes/") + kCourseSceneNames[level]);
}

}  // namespace scenes
