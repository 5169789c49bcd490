// The real course scene: every button on screen can be pressed by its name from a --script,
// in the aiming view and on the screen between two tracks (whose "Next Track" button a
// script could not find).

#include <gtest/gtest.h>

#include <string>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_target.h"
#include "game/course/game_manager.h"
#include "game/course/goal.h"
#include "game/persistence/audio_manager.h"
#include "game/persistence/score_manager.h"
#include "game/persistence/settings_manager.h"
#include "game/scenes/build_list.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_world.h"

namespace {

// Called at the start and the end of the test, so that manager state does not pass between this
// test and others in the same program.
void ForgetSingletons() {
    AudioManager::ResetForTests();
    SettingsManager::ResetForTests();
    ScoreManager::ResetForTests();
}

// Each visible button resolves, by its bare name, to its own centre.
void ExpectEveryVisibleButtonReachable(int& checked) {
    for (engine::Button* button : engine::Object::FindObjectsOfType<engine::Button>()) {
        const engine::Object& o = button->gameObject();
        const auto* rt = o.GetComponent<engine::RectTransform>();
        // Buttons a player cannot see are passed over: here those in a hidden group, below those
        // whose root canvas is off or whose rectangle has no area.
        if (!rt || !engine::ComputeGroupState(o).visible) continue;
        engine::Canvas* canvas = o.GetComponentInParent<engine::Canvas>();
        if (!canvas || !canvas->rootCanvas()->isActiveAndEnabled()) continue;
        const engine::Rect r = rt->ScreenRect();
        if (r.width <= 0 || r.height <= 0) continue;
        // Counted so the caller can tell that something was checked. It goes out by reference
        // because ASSERT_TRUE needs a function returning void.
        ++checked;
        const auto at = engine::ResolveUiTarget(o.name());
        ASSERT_TRUE(at) << o.Path() << " is on screen but cannot be found by its name";
        // Comparing centres catches two elements with the same name, where the lookup would
        // succeed but give the other one's place.
        EXPECT_EQ(*at, r.center()) << o.name() << " resolves to another element";
        EXPECT_EQ(engine::ResolveUiTarget(o.Path()), r.center()) << o.Path();
    }
}

TEST(CourseSceneTargets, EveryVisibleButtonIsReachableByItsName) {
    ForgetSingletons();
    engine::testing::TempDataFolder folder;
    engine::testing::TestWorld world;
    world.engine().AddSystem<engine::PhysicsWorld>();
    world.engine().AddSystem<engine::UISystem>().SetScreenSize({1280, 720});
    engine::SceneManager::SetBuildList(scenes::BuildList());
    engine::SceneManager::LoadScene(scenes::CourseBuildIndex(0));
    // The manager does not exist until the scene is up, hence the null test first. The limit is
    // 2000 steps of 0.02, or 40 seconds of game time.
    ASSERT_TRUE(world.StepUntil(
        [] { return GameManager::Instance() && GameManager::Instance()->guiManager.UiState() == UIState::AimView; },
        2000, 0.02f))
        << "the park's first track offers the shot";
    int aimView = 0;
    ExpectEveryVisibleButtonReachable(aimView);
    EXPECT_GT(aimView, 0);
    EXPECT_TRUE(engine::ResolveUiTarget("PauseButton"));

    // Raises the goal event directly, so the test does not depend on playing a ball into the hole.
    Goal::OnGoal.Raise();
    ASSERT_TRUE(world.StepUntil(
        [] { return GameManager::Instance()->guiManager.UiState() == UIState::IntermediateScreen; }, 400, 0.02f));
    world.StepSeconds(0.5f, 0.02f);  // the button's "in" animation
    int between = 0;
    ExpectEveryVisibleButtonReachable(between);
    EXPECT_TRUE(engine::ResolveUiTarget("NextButton")) << "the between-tracks screen's button";
    // The screen comes up before the move to the next track, so the index is still the first
    // track's.
    EXPECT_EQ(GameManager::Instance()->currentTrackId, 0);
    ForgetSingletons();
}

}  // namespace
