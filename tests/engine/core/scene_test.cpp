/*
 * Loads, adds and unloads scenes through SceneManager, directly or as asynchronous operations.
 * Each fixture test starts from the same build list, and the scenes' components write their
 * callbacks to one shared trail, whose order shows when an old scene went and a new one woke. A
 * request takes effect during a later world step, so the tests step between asking and checking.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "tests/support/test_world.h"

using engine::LoadSceneMode;
using engine::Object;
using engine::SceneManager;
using engine::testing::TestWorld;

namespace {

std::vector<std::string> trail;

class Marker : public engine::Component {
public:
    std::string id;
    void Awake() override { trail.push_back(id + ":Awake"); }
    void Update() override { trail.push_back(id + ":Update"); }
    void OnDestroy() override { trail.push_back(id + ":OnDestroy"); }
};

engine::SceneDef MakeScene(const std::string& name) {
    // The name is captured by value because the builder runs long after MakeScene has returned.
    return {name, "Scenes/" + name, engine::BuildAtOnce([name](engine::Scene&) {
                // The id is set after AddComponent and still appears in the Awake entry, because
                // Awake is held back until the builder has finished.
                Object::Create(name + "Root")->AddComponent<Marker>()->id = name;
            })};
}

// A builder that yields its progress in four steps.
engine::SceneDef SteppedScene() {
    return {"Big", "Scenes/Big", [](engine::Scene&) -> engine::BuildSteps {
                for (int i = 0; i < 4; ++i) {
                    Object::Create("Part" + std::to_string(i))->AddComponent<Marker>()->id = "big" + std::to_string(i);
                    // Yields 0.25, 0.5, 0.75 and 1.0. Each yield is a point where the loader may
                    // leave the rest of the build to a later frame.
                    co_yield static_cast<float>(i + 1) / 4.0f;
                }
            }};
}

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        trail.clear();
        // The position in this list is the build index: Menu 0, Course 1, Pause 2, Big 3.
        // Reordering it breaks the tests that load by number.
        SceneManager::SetBuildList({MakeScene("Menu"), MakeScene("Course"), MakeScene("Pause"), SteppedScene()});
    }
    TestWorld world;
};

TEST_F(SceneTest, BuildIndicesAndSingleLoadReplacesEverything) {
    EXPECT_EQ(SceneManager::GetBuildIndexByScenePath("Scenes/Course"), 1);
    EXPECT_EQ(SceneManager::GetBuildIndexByScenePath("Scenes/Nowhere"), -1);
    SceneManager::LoadScene("Menu");
    EXPECT_FALSE(SceneManager::IsLoaded("Menu")) << "applied at the frame's load point";
    world.Step();
    EXPECT_TRUE(SceneManager::IsLoaded("Menu"));
    EXPECT_FALSE(SceneManager::IsLoaded("Test"));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Menu");
    SceneManager::LoadScene(1);
    world.Step();
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    // Course has woken but not updated: the load point comes after the frame's updates, so Menu
    // still updates in the frame that replaces it.
    EXPECT_EQ(trail, (std::vector<std::string>{"Menu:Awake", "Menu:Update", "Menu:OnDestroy", "Course:Awake"}));
}

TEST_F(SceneTest, AdditiveLoadAndUnloadWhileTheFirstRuns) {
    SceneManager::LoadScene("Course");
    world.Step();
    SceneManager::LoadScene("Pause", LoadSceneMode::Additive);
    world.Step();
    EXPECT_TRUE(SceneManager::IsLoaded("Course"));
    EXPECT_TRUE(SceneManager::IsLoaded("Pause"));
    // An additive load leaves the active scene as it was.
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Course");
    trail.clear();
    world.Step();
    EXPECT_EQ(trail, (std::vector<std::string>{"Course:Update", "Pause:Update"}));

    auto op = SceneManager::UnloadSceneAsync("Pause");
    ASSERT_TRUE(op);
    world.Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(SceneManager::IsLoaded("Pause"));
    EXPECT_TRUE(SceneManager::IsLoaded("Course"));
    trail.clear();
    world.Step();
    EXPECT_EQ(trail, (std::vector<std::string>{"Course:Update"}));
}

TEST_F(SceneTest, AsyncLoadReportsProgressAndReachesOneBeforeCompletion) {
    SceneManager::LoadScene("Menu");
    world.Step();
    auto op = SceneManager::LoadSceneAsync(3);
    ASSERT_TRUE(op);
    // Starts at -1, a value no progress report has, so a callback that never ran would show.
    float progressAtCompletion = -1;
    op->OnCompleted([&](engine::AsyncOperation& o) { progressAtCompletion = o.progress(); });
    std::vector<float> seen;
    // The cap of 20 frames keeps a load that never finishes from hanging the test; the assertion
    // after the loop then reports it.
    while (!op->isDone() && seen.size() < 20) {
        world.Step();
        seen.push_back(op->progress());
        if (!op->isDone()) {
            EXPECT_TRUE(SceneManager::IsLoaded("Menu")) << "the old scene runs while the new one loads";
        }
    }
    ASSERT_TRUE(op->isDone());
    EXPECT_EQ(progressAtCompletion, 1.0f);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GT(seen.size(), 2u) << "spread over frames";
    EXPECT_FALSE(SceneManager::IsLoaded("Menu"));
    // Awake of the new scene's components runs only once the whole scene exists.
    auto firstBigAwake = std::find(trail.begin(), trail.end(), "big0:Awake");
    auto menuDestroyed = std::find(trail.begin(), trail.end(), "Menu:OnDestroy");
    // Trail positions: the old scene is torn down before the first component of the new one wakes.
    EXPECT_LT(menuDestroyed, firstBigAwake);

    // The load's record counts its frames up to the new scene's first full frame.
    EXPECT_TRUE(world.engine().loadRecords().empty() || world.engine().loadRecords().back().scene != "Big")
        << "closed only after the frame that starts the new scene";
    // This step is the new scene's first full frame, and it closes the load record.
    world.Step();
    ASSERT_FALSE(world.engine().loadRecords().empty());
    const engine::SceneLoadRecord& record = world.engine().loadRecords().back();
    EXPECT_EQ(record.scene, "Big");
    // The loop's frames plus the one stepped just above: a load seen over 4 frames would be
    // recorded as 5.
    EXPECT_EQ(record.frames, static_cast<int>(seen.size()) + 1);
    EXPECT_GT(record.longestFrameMs, 0.0);
    // The whole load, in milliseconds, cannot be shorter than its longest single frame.
    EXPECT_GE(record.seconds * 1000.0, record.longestFrameMs);
}

TEST_F(SceneTest, AnAsyncLoadTakesStepAfterStepWhileTheFramesBudgetLasts) {
    // With this budget one frame takes all four yields, so a single step completes the load that
    // the test above sees spread over several frames.
    world.engine().SetAsyncLoadBudget(60.0);  // far more than four small steps take
    auto op = SceneManager::LoadSceneAsync(3);
    world.Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(SceneManager::IsLoaded("Big"));
}

TEST_F(SceneTest, RoutineAwaitsAnAsyncLoad) {
    struct Loader : engine::Component {
        bool done = false;
        engine::Routine Run() {
            // Additive matters here: a single load would destroy the object that owns this
            // routine. The routine resumes once the operation is over, so the next line reads the
            // finished state.
            co_await SceneManager::LoadSceneAsync("Pause", LoadSceneMode::Additive);
            done = SceneManager::IsLoaded("Pause");
        }
    };
    auto* l = world.Create("L")->AddComponent<Loader>();
    l->StartRoutine(l->Run());
    world.Step(3);
    EXPECT_TRUE(l->done);
}

TEST_F(SceneTest, UnknownSceneIsAnError) {
    SceneManager::LoadScene("Nowhere");
    // No step is needed: the error is logged during the LoadScene call itself.
    EXPECT_TRUE(world.log().Contains("Nowhere"));
    // Valid indices run from 0 to 3. A bad one gives a null operation, so callers must check
    // before using it.
    EXPECT_EQ(SceneManager::LoadSceneAsync(9), nullptr);
}

}  // namespace
