#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/services/local_remote_config.h"
#include "game/scenery/clouds_control.h"
#include "game/scenery/following_prop.h"
#include "game/scenery/platform_dependent.h"
#include "game/scenery/rotating.h"
#include "game/scenery/seasonal_prop.h"
#include "game/scenery/sun_control.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_world.h"

using engine::Object;
using engine::Time;
using engine::Vec3;
using engine::testing::TestWorld;
namespace math = engine::math;

namespace {

float Yaw(const Object* o) { return o->transform().eulerAngles().y; }

TEST(Scenery, RotatingTurnsByNormalisedDirectionAndStopsWhenPaused) {
    struct Row {
        Vec3 direction;
        float timeScale;
        float expectedYaw;  // after one second of frames
    };
    const Row rows[] = {
        {{0, 1, 0}, 1, 90},
        {{0, 2, 0}, 1, 90},  // same as a unit direction
        {{0, 0, 0}, 1, 0},   // a zero direction does not turn
        {{0, 1, 0}, 0, 0},   // paused
    };
    for (const Row& row : rows) {
        TestWorld world;
        auto* r = world.Create("Fan")->AddComponent<Rotating>();
        r->direction = row.direction;
        r->speed = 90;
        Time::timeScale = row.timeScale;
        world.Step(50, 0.02f);
        EXPECT_NEAR(Yaw(&r->gameObject()), row.expectedYaw, 0.05f);
    }
}

TEST(Scenery, PhysicsRotationMovesTheBodyEachStep) {
    TestWorld world;
    world.engine().AddSystem<engine::PhysicsWorld>();
    Object* bar = world.Create("Bar");
    bar->AddComponent<engine::BoxCollider>()->SetSize({2, 0.1f, 0.1f});
    bar->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    auto* r = bar->AddComponent<Rotating>();
    r->speed = 45;
    r->physicsRotation = true;
    world.StepSeconds(1.0f, 0.01f);
    EXPECT_NEAR(Yaw(bar), 45, 0.5f);
}

TEST(Scenery, CloudsAndSunUseScaledTime) {
    TestWorld world;
    auto* clouds = world.Create("Clouds")->AddComponent<CloudsControl>();
    clouds->cloudsMoveSpeed_x = 1;
    clouds->cloudsMoveSpeed_z = -2;
    clouds->transform().SetRotation(math::Euler(0, 90, 0));  // own axes: x is world -z
    auto* sun = world.Create("Sun")->AddComponent<SunControl>();
    sun->sunRotationSpeed_y = 10;
    world.Step(50, 0.02f);
    const Vec3 p = clouds->transform().position();
    EXPECT_NEAR(p.x, -2, 1e-3f);
    EXPECT_NEAR(p.z, -1, 1e-3f);
    EXPECT_NEAR(Yaw(&sun->gameObject()), 10, 0.05f);
    Time::timeScale = 0;
    world.Step(50, 0.02f);
    EXPECT_NEAR(clouds->transform().position().x, -2, 1e-3f);
}

TEST(Scenery, AFollowingPropKeepsItsOffsetWhateverTheTargetsRotation) {
    TestWorld world;
    Object* target = world.Create("Ball");
    Object* prop = nullptr;
    world.Build([&] {
        prop = world.Create("Shadow");
        prop->transform().SetPosition({0, 2, 0});
        prop->AddComponent<FollowShadowProjector>()->target = target;
    });
    Time::timeScale = 0;  // following does not depend on game time
    target->transform().SetPositionAndRotation({3, 0, 1}, math::Euler(40, 70, 0));
    world.Step();
    const Vec3 p = prop->transform().position();
    EXPECT_NEAR(glm::distance(p, Vec3(3, 2, 1)), 0, 1e-5f);
}

TEST(Scenery, APropForAnotherPlatformSwitchesItselfOff) {
    TestWorld world;
    world.Build([&] {
        world.Create("Android")->AddComponent<PlatformDependent>()->targetPlatform = PlatformDependent::Platform::Android;
        world.Create("iOS")->AddComponent<PlatformDependent>()->targetPlatform = PlatformDependent::Platform::iOS;
    });
    EXPECT_NE(Object::Find("Android"), nullptr);
    EXPECT_EQ(Object::Find("iOS"), nullptr);
}

TEST(Scenery, ChristmasPropsFollowTheRemoteSettings) {
    engine::testing::TempDataFolder folder;
    const auto defaults = folder.File("defaults.json");
    const auto remote = folder.File("remote.json");
    std::ofstream(defaults) << R"({"ShowNews": false})";
    TestWorld world;
    auto& config = world.engine().AddSystem<engine::LocalRemoteConfig>(
        engine::RemoteConfigSettings{.defaultsFile = defaults, .source = remote.string()});
    world.engine().RegisterSystemAs<engine::RemoteConfig>(&config);

    Object* lights = nullptr;
    world.Build([&] {
        lights = world.Create("Lights");
        lights->AddComponent<ChristmasProp>();
    });
    EXPECT_FALSE(lights->activeSelf()) << "no setting: hidden";

    int fetches = 0;
    engine::Handler<const engine::ConfigResponse&> onFetch([&](const engine::ConfigResponse&) { ++fetches; });
    config.FetchCompleted.Add(onFetch);
    auto fetch = [&](const char* json) {
        std::ofstream(remote) << json;
        const int before = fetches;
        config.FetchConfigs({}, {});
        // The file is read on a worker thread: give it real time, within a bound.
        for (int i = 0; i < 2000 && fetches == before; ++i) {
            world.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_GT(fetches, before);
    };
    fetch(R"({"christmas": true})");
    EXPECT_TRUE(lights->activeSelf());
    fetch(R"({"christmas": false})");
    EXPECT_FALSE(lights->activeSelf());
    config.FetchCompleted.Remove(onFetch);
}

}  // namespace
