// The course scene loaded over frames, as the menu loads it: nothing of it takes part in the
// game (drawn, collided with, updated) before the last step, and the course it leaves is the
// one a build in a single frame makes.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/registry.h"
#include "engine/ui/ui_system.h"
#include "game/ball/ball.h"
#include "game/course/game_manager.h"
#include "game/course/track.h"
#include "game/persistence/audio_manager.h"
#include "game/persistence/score_manager.h"
#include "game/persistence/settings_manager.h"
#include "game/scenes/build_list.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_world.h"

namespace {

void ForgetSingletons() {
    AudioManager::ResetForTests();
    SettingsManager::ResetForTests();
    ScoreManager::ResetForTests();
}

std::string Rounded(float v) { return std::to_string(std::lround(v * 1000.0f)); }

// Every object of the scene: its path, whether it is active, where it stands, and what it
// carries (with the state a collider and a renderer were built into).
void Describe(const engine::Object& o, std::ostringstream& out) {
    const engine::Vec3 p = o.transform().position();
    out << o.Path() << (o.activeSelf() ? "" : " (inactive)") << " @" << Rounded(p.x) << "," << Rounded(p.y) << ","
        << Rounded(p.z) << ":";
    for (const auto& c : o.Components()) {
        out << " " << typeid(*c).name();
        if (const auto* col = dynamic_cast<const engine::Collider*>(c.get()))
            out << (col->enabled() ? "+" : "-") << (col->IsInWorld() ? "w" : "");
        if (const auto* mesh = dynamic_cast<const engine::MeshCollider*>(c.get()))
            out << (mesh->mesh() ? mesh->mesh()->triangleCount() : -1);
        if (const auto* r = dynamic_cast<const engine::MeshRenderer*>(c.get()))
            out << (r->mesh() ? r->mesh()->vertices.size() : 0);
    }
    out << "\n";
    for (int i = 0; i < o.childCount(); ++i) Describe(*o.GetChild(i), out);
}

std::string DescribeActiveScene() {
    std::ostringstream out;
    for (const engine::Object* root : engine::SceneManager::GetActiveScene()->GetRootObjects()) Describe(*root, out);
    return out.str();
}

// Line by line, so a difference names its object rather than flooding the log.
void ExpectSameLines(const std::string& got, const std::string& want) {
    std::istringstream a(got), b(want);
    std::string x, y;
    int differences = 0;
    for (int line = 1;; ++line) {
        const bool more = static_cast<bool>(std::getline(a, x)), moreWanted = static_cast<bool>(std::getline(b, y));
        if (!more && !moreWanted) return;
        if (x == y) continue;
        ADD_FAILURE() << "line " << line << ":\n  over frames: " << x << "\n  at once:     " << y;
        if (++differences == 5) return;
        x.clear();
        y.clear();
    }
}

struct CourseRun {
    engine::testing::TempDataFolder folder;
    engine::testing::TestWorld world;
    CourseRun() {
        ForgetSingletons();
        world.engine().AddSystem<engine::PhysicsWorld>();
        world.engine().AddSystem<engine::UISystem>().SetScreenSize({1280, 720});
        engine::SceneManager::SetBuildList(scenes::BuildList());
    }
    ~CourseRun() { ForgetSingletons(); }
};

// The fairway a little ahead of the first track's start (clear of the ball).
float GroundBelowTheStart() {
    const Track* first = GameManager::Instance()->tracks.front().Get();
    const engine::Transform& start = first->GetStart()->transform();
    const engine::Vec3 ahead = start.position() + start.forward() * 0.4f;
    engine::RaycastHit hit;
    return engine::Physics::Raycast(ahead + engine::Vec3(0, 1, 0), {0, -1, 0}, hit, 3.0f) ? hit.point.y : -1000.0f;
}

TEST(CourseLoad, OverFramesNothingTakesPartBeforeTheEndAndTheCourseIsTheOneBuiltAtOnce) {
    std::string atOnce;
    float groundAtOnce = 0;
    {
        CourseRun run;
        engine::SceneManager::LoadScene(scenes::CourseBuildIndex(0));
        run.world.Step();  // built and awake; nothing of it has moved yet
        ASSERT_NE(GameManager::Instance(), nullptr);
        atOnce = DescribeActiveScene();
        run.world.Step();  // started: the first track's colliders are in
        groundAtOnce = GroundBelowTheStart();
    }
    ASSERT_GT(groundAtOnce, -1000.0f);

    CourseRun run;
    const auto load = engine::SceneManager::LoadSceneAsync(scenes::CourseBuildIndex(0));
    ASSERT_TRUE(load);
    int frames = 0;
    int cookedWhileLoading = 0;
    float lastProgress = 0;
    while (!load->isDone() && frames < 200) {
        run.world.Step();
        ++frames;
        EXPECT_GE(load->progress(), lastProgress);
        lastProgress = load->progress();
        if (load->isDone()) break;
        // Half a course: not drawn, not in the physics world, no controller running.
        EXPECT_TRUE(engine::Registry<engine::MeshRenderer>::all().empty()) << "frame " << frames;
        EXPECT_FALSE(engine::Physics::Raycast({0, 50, 0}, {0, -1, 0}, 200.0f)) << "frame " << frames;
        EXPECT_EQ(GameManager::Instance(), nullptr);
        EXPECT_EQ(Ball::Instance(), nullptr);
        EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Test") << "the old scene runs meanwhile";
        // Each track's meshes are cooked in its own step, not left for the frame that wakes them.
        for (const auto& scene : run.world.engine().scenes())
            if (!scene->isLoaded())
                for (const engine::Object* root : scene->GetRootObjects())
                    for (const auto* mesh : root->GetComponentsInChildren<engine::MeshCollider>(true)) {
                        EXPECT_TRUE(mesh->IsCooked()) << mesh->gameObject().Path();
                        ++cookedWhileLoading;
                    }
    }
    EXPECT_GT(cookedWhileLoading, 0);
    ASSERT_TRUE(load->isDone());
    // One step a frame (no budget set): a track a frame at least.
    EXPECT_GT(frames, 18);
    ASSERT_NE(GameManager::Instance(), nullptr);
    ExpectSameLines(DescribeActiveScene(), atOnce);
    run.world.Step();
    EXPECT_FLOAT_EQ(GroundBelowTheStart(), groundAtOnce);
    EXPECT_TRUE(run.world.StepUntil(
        [] { return GameManager::Instance()->guiManager.UiState() == UIState::AimView; }, 2000, 0.02f))
        << "and it plays: the shot is offered";
}

}  // namespace
