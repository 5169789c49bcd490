// The scenery of the real course scenes: every track dressed for its course, the ball's
// contact shadow and Christmas hat following it through a shot, the decorations following
// the remote settings mid-round.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/core/object.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/services/local_remote_config.h"
#include "game/scenery/clouds_control.h"
#include "game/scenery/following_prop.h"
#include "game/scenery/ground_shadow.h"
#include "game/scenery/seasonal_prop.h"
#include "game/scenery/sun_control.h"
#include "tests/support/real_course.h"
#include "tests/support/temp_folder.h"

using engine::Object;
using engine::Vec3;
using engine::testing::RealCourse;

namespace {

template <class T>
std::size_t Count() {
    return Object::FindObjectsOfType<T>(true).size();
}

}  // namespace

TEST(CourseScenery, EveryTrackIsDressedForItsCourse) {
    for (int course = 0; course < 2; ++course) {
        SCOPED_TRACE("course " + std::to_string(course));
        engine::testing::TempDataFolder folder;
        RealCourse game(course);
        ASSERT_TRUE(game.WaitForAim());
        const std::size_t tracks = game.gm().tracks.size();
        ASSERT_GT(tracks, 1u);
        const bool park = course == 0;
        // Clouds past every park platform; the rooftops have the city instead.
        EXPECT_EQ(Count<CloudsControl>(), park ? tracks : 0u);
        // The park's sun turns on its pivot; the sunset over the rooftops stays put.
        const engine::Light* sun = engine::Light::sun();
        ASSERT_NE(sun, nullptr);
        const Object* pivot = sun->gameObject().parent();
        EXPECT_EQ(pivot && pivot->GetComponent<SunControl>(), park);
        // Decorations on every track and the ball's hat, all hidden without the season.
        const auto seasonal = Object::FindObjectsOfType<ChristmasProp>(true);
        EXPECT_EQ(seasonal.size(), tracks + 1);
        for (const ChristmasProp* prop : seasonal) EXPECT_FALSE(prop->gameObject().activeSelf());
        EXPECT_EQ(Count<FollowShadowProjector>(), 1u);
        EXPECT_EQ(Count<FollowingProp>(), 1u);
    }
}

// Through a shot: the blob stays on the floor under the ball, and a hat shown by the
// remote settings after the ball has moved sits on the ball, upright while it rolls.
TEST(CourseScenery, TheShadowAndTheHatFollowTheBallThroughAShot) {
    engine::testing::TempDataFolder folder;
    const auto remote = folder.File("remote-test.json");
    std::ofstream(remote) << R"({"christmas": false})";
    engine::LocalRemoteConfig* config = nullptr;
    RealCourse game(0, [&] {
        engine::Engine& engine = engine::Engine::Current();
        config = &engine.AddSystem<engine::LocalRemoteConfig>(engine::RemoteConfigSettings{
            .defaultsFile = std::filesystem::path(MINIGOLF_CONTENT_DIR) / "remote-config.json",
            .source = remote.string()});
        engine.RegisterSystemAs<engine::RemoteConfig>(config);
    });
    ASSERT_TRUE(game.WaitForAim());
    const float radius = 0.05f;
    const auto* shadow = Object::FindObjectOfType<GroundShadow>();
    ASSERT_NE(shadow, nullptr);
    Object* holder = Object::Find("BallHat");
    ASSERT_NE(holder, nullptr);
    Object* hat = holder->FindChild("SantaHat");
    ASSERT_NE(hat, nullptr);
    EXPECT_FALSE(hat->activeSelf());

    game.Shoot(game.TowardsHole(), 0.35f);
    int samples = 0;
    for (int frame = 0; frame < 600; ++frame) {
        game.Step();
        if (game.body().IsSleeping()) break;
        const Vec3 ball = game.ball().transform().position();
        const Vec3 blob = shadow->blob()->transform().position();
        EXPECT_LT(glm::distance(Vec3(ball.x, 0, ball.z), Vec3(blob.x, 0, blob.z)), 0.01f) << "frame " << frame;
        EXPECT_NEAR(blob.y, ball.y - radius, 0.01f) << "frame " << frame;
        ++samples;
    }
    EXPECT_GT(samples, 30);
    ASSERT_TRUE(game.WaitForAim());

    // The season starts while the ball lies away from where the hat was made.
    std::ofstream(remote) << R"({"christmas": true})";
    bool fetched = false;
    engine::Handler<const engine::ConfigResponse&> onFetch([&](const engine::ConfigResponse&) { fetched = true; });
    config->FetchCompleted.Add(onFetch);
    config->FetchConfigs({}, {});
    // The file is read on a worker thread: give it real time, within a bound.
    for (int i = 0; i < 2000 && !fetched; ++i) {
        game.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    config->FetchCompleted.Remove(onFetch);
    ASSERT_TRUE(fetched);
    EXPECT_TRUE(hat->activeSelf());
    game.Step();
    EXPECT_LT(glm::distance(hat->transform().position(), game.ball().transform().position()), 1e-4f);
    game.Shoot(game.TowardsHole(), 0.3f);
    game.Step(40);
    EXPECT_LT(glm::distance(hat->transform().position(), game.ball().transform().position()), 1e-4f);
    EXPECT_NEAR(hat->transform().up().y, 1, 1e-4f) << "upright, whatever the ball's roll";
}
