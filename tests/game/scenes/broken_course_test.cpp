// A course file that cannot be loaded never leaves the player in an empty course: the menu
// does not start it and says so, and a course scene that found nothing to play goes back to
// the menu, which says so too. The content is a copy of the game's with a broken park.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "engine/storage/content_folder.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_system.h"
#include "game/course/game_state_data.h"
#include "game/course/savable.h"
#include "game/menu/main_menu_controller.h"
#include "game/persistence/audio_manager.h"
#include "game/persistence/score_manager.h"
#include "game/persistence/settings_manager.h"
#include "game/scenes/build_list.h"
#include "game/ui/notice.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_world.h"

namespace {

// Both SetUp and TearDown call this, so each test begins without managers left by an earlier one
// and leaves none behind that were made against its own content copy.
void ForgetSingletons() {
    AudioManager::ResetForTests();
    SettingsManager::ResetForTests();
    ScoreManager::ResetForTests();
}

class BrokenCourse : public ::testing::Test {
protected:
    void SetUp() override {
        ForgetSingletons();
        // The content folder is set for the whole process, so the real path is kept here for
        // TearDown to put back; the copies below also read from it.
        original_ = engine::ContentFolder::Path();
        content_ = folder_.File("content");
        std::filesystem::create_directories(content_ / "courses");
        for (const char* file : {"achievements.json", "remote-config.json"})
            std::filesystem::copy_file(original_ / file, content_ / file);
        std::filesystem::copy_file(original_ / "courses" / "rooftops.json", content_ / "courses" / "rooftops.json");
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // anything reads it. It stops inside the "tracks" array, which makes the file invalid
        // JSON.
        std::ofstream(content_ / "courses" / "park.json") << R"({"name": "The Park", "tracks": [)";  // cut short
        engine::ContentFolder::Set(content_);
        world_.engine().AddSystem<engine::PhysicsWorld>();
        world_.engine().AddSystem<engine::UISystem>().SetScreenSize({1280, 720});
        engine::SceneManager::SetBuildList(scenes::BuildList());
    }
    void TearDown() override {
        engine::ContentFolder::Set(original_);
        ForgetSingletons();
    }
    static MainMenuController* Menu() { return engine::Object::FindObjectOfType<MainMenuController>(); }
    // Looks the menu up afresh on each call, since a scene change replaces it, and answers false
    // when there is no menu or notice.
    static bool Told() {
        MainMenuController* menu = Menu();
        Notice* notice = menu ? menu->notice.Get() : nullptr;
        return notice && notice->Showing() && notice->text->text() == "The course cannot be loaded";
    }

    engine::testing::TempDataFolder folder_;
    engine::testing::TestWorld world_;
    std::filesystem::path original_, content_;
};

TEST_F(BrokenCourse, TheMenuDoesNotStartItAndSaysSo) {
    // NewGame below is checked against this save, so it has to exist before the menu is used.
    ASSERT_TRUE(Savable<GameStateData>("park.dat").Save(GameStateData{}));
    engine::SceneManager::LoadScene(0);
    ASSERT_TRUE(world_.StepUntil([] { return Menu() != nullptr; }, 200));
    world_.Step(2);
    ASSERT_EQ(Menu()->SelectedLevelIndex(), 0);
    Menu()->PlaySelectedScene();
    // Sixty frames leave time for a wrongly started course to replace the menu before the checks
    // look.
    world_.Step(60);
    EXPECT_TRUE(Told());
    EXPECT_TRUE(world_.log().Contains("course 0 cannot be loaded"));
    Menu()->NewGame();
    world_.Step(60);
    EXPECT_TRUE(Menu() != nullptr) << "still in the menu";
    EXPECT_TRUE(Savable<GameStateData>("park.dat").Exists()) << "a new game of a broken course keeps the saved one";
}

TEST_F(BrokenCourse, ACourseSceneWithNothingToPlayGoesBackToTheMenu) {
    // Loading by build index goes around the menu's own refusal, so the course scene itself meets
    // the broken file.
    engine::SceneManager::LoadScene(scenes::CourseBuildIndex(0));
    ASSERT_TRUE(world_.StepUntil([] { return Menu() != nullptr; }, 400)) << "back in the menu";
    world_.Step(2);
    EXPECT_TRUE(Told());
    EXPECT_TRUE(world_.log().Contains("has no track to play"));
}

}  // namespace
