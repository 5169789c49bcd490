#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "game/scenery/ambient_clock.h"
#include "game/scenery/clouds_control.h"
#include "game/scenery/ground_shadow.h"
#include "game/scenery/following_prop.h"
#include "game/scenery/platform_dependent.h"
#include "game/scenery/rotating.h"
#include "game/scenery/seasonal_prop.h"
#include "game/scenery/sun_control.h"
#include "tests/support/file_remote_config.h"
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

// A layer that repeats itself every wrapLength drifts for ever without leaving its band.
TEST(Scenery, AWrappingCloudLayerStaysWithinOneWrapOfItsStart) {
    TestWorld world;
    auto* clouds = world.Create("Clouds")->AddComponent<CloudsControl>();
    clouds->cloudsMoveSpeed_x = 3;
    clouds->cloudsMoveSpeed_z = 4;  // 5 units a second along (0.6, 0, 0.8)
    clouds->wrapLength = 10;
    float farthest = 0;
    for (int i = 0; i < 250; ++i) {  // 5 s: 25 units, two and a half wraps
        world.Step(1, 0.02f);
        const Vec3 p = clouds->transform().position();
        farthest = std::max(farthest, glm::length(p));
        EXPECT_NEAR(glm::length(glm::cross(p, Vec3(0.6f, 0, 0.8f))), 0, 1e-3f) << "stays on the drift line";
    }
    EXPECT_LT(farthest, 10.0f);
    EXPECT_NEAR(glm::length(clouds->transform().position()), 5, 1e-2f) << "25 units drifted, two wraps back";
}

// The course's clock: ambient movers hold still while nothing else changes the 3D view, go
// on when something else redraws it (a turning obstacle, a rolling ball) or the player
// touches the screen, and never jump to catch up the time they stood still.
TEST(Scenery, AFreezingClockHoldsTheMoversStillUntilSomethingElseMoves) {
    TestWorld world;
    auto& renderer = world.engine().AddSystem<engine::RenderSystem>();
    CloudsControl* clouds = nullptr;
    Object* obstacle = nullptr;
    world.Build([&] {
        auto* clock = world.Create("AmbientClock")->AddComponent<AmbientClock>();
        clock->freezeWhenIdle = true;
        clock->quietSeconds = 0.4f;
        Object* eye = world.Create("Camera");
        eye->AddComponent<engine::Camera>();
        eye->transform().SetPosition({0, 2, -8});
        clouds = world.Create("Clouds")->AddComponent<CloudsControl>();
        clouds->cloudsMoveSpeed_x = 1;
        clouds->gameObject().AddComponent<engine::MeshRenderer>(engine::Mesh::Box({1, 1, 1}), nullptr);
        obstacle = world.Create("Obstacle");
        obstacle->AddComponent<engine::MeshRenderer>(engine::Mesh::Box({1, 1, 1}), nullptr);
        obstacle->transform().SetPosition({0, 0, 3});
    });
    auto x = [&] { return clouds->transform().position().x; };

    world.StepSeconds(1.0f, 0.02f);
    const float afterQuiet = x();
    EXPECT_NEAR(afterQuiet, 0.4f, 0.05f) << "moves until the screen has been quiet for quietSeconds";
    const auto drawn = renderer.sceneFramesDrawn();
    world.StepSeconds(2.0f, 0.02f);
    EXPECT_FLOAT_EQ(x(), afterQuiet) << "untouched: still";
    EXPECT_EQ(renderer.sceneFramesDrawn(), drawn) << "and the view is not drawn again";

    // Something else redraws the view for a second: the clouds drift along with it.
    for (int i = 0; i < 50; ++i) {
        obstacle->transform().Rotate({0, 5, 0}, engine::Space::World);
        world.Step(1, 0.02f);
    }
    // (A frame or two is lost each time the clock dozes off and is woken again.)
    EXPECT_GT(x() - afterQuiet, 0.8f) << "along with the redrawn frames";
    EXPECT_LT(x() - afterQuiet, 1.01f) << "without catching up the 2 s they stood still";
    world.StepSeconds(1.0f, 0.02f);
    const float stopped = x();
    EXPECT_LT(stopped - afterQuiet, 1.45f) << "then stop again";
    world.StepSeconds(1.0f, 0.02f);
    EXPECT_FLOAT_EQ(x(), stopped);

    // A touch wakes the clock too.
    world.TouchDown({10, 10});
    world.Step(1, 0.02f);
    world.TouchUp({10, 10});
    world.StepSeconds(1.0f, 0.02f);
    EXPECT_NEAR(x() - stopped, 0.4f, 0.06f);
}

// The contact shadow lies on the first ground under its object, in the ground's slope, full
// when the caster touches the ground, fainter and wider higher up, gone over nothing.
TEST(Scenery, AGroundShadowLiesOnTheGroundUnderItsCaster) {
    struct Case {
        const char* name;
        float slope;   // degrees of the ground about x
        float height;  // of the caster's bottom over the ground
        bool ground;   // any ground under it
        bool shown;
    };
    const Case cases[] = {{"touching", 0, 0, true, true},        {"a little up", 0, 0.2f, true, true},
                          {"beyond reach", 0, 0.7f, true, false}, {"on a slope", 20, 0, true, true},
                          {"over nothing", 0, 0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        world.engine().AddSystem<engine::PhysicsWorld>();
        GroundShadow* shadow = nullptr;
        const float lift = 0.05f;
        const Vec3 at(0, 1 + lift + c.height, 0);
        world.Build([&] {
            Object* ground = world.Create("Ground");
            // Its top face passes through (0, 1, 0), under the caster.
            const engine::Quat tilt = math::Euler(c.slope, 0, 0);
            ground->transform().SetPositionAndRotation(Vec3(c.ground ? 0.0f : 50.0f, 1, 0) - tilt * Vec3(0, 0.1f, 0),
                                                       tilt);
            ground->AddComponent<engine::BoxCollider>()->SetSize({4, 0.2f, 4});
            // A trigger is a volume, not ground: the shadow looks through it.
            Object* volume = world.Create("Trigger");
            volume->transform().SetPosition({0, 1.5f, 0});
            auto* trigger = volume->AddComponent<engine::BoxCollider>();
            trigger->SetSize({1, 0.5f, 1});
            trigger->SetIsTrigger(true);
            Object* caster = world.Create("Caster");
            caster->transform().SetPosition(at);
            shadow = caster->AddComponent<GroundShadow>();
            shadow->lift = lift;
            shadow->fadeHeight = 0.6f;
        });
        world.Step(2);
        auto* blob = shadow->blob()->GetComponent<engine::MeshRenderer>();
        EXPECT_EQ(blob->enabled(), c.shown);
        if (!c.shown) {
            EXPECT_EQ(shadow->shownOpacity(), 0);
            continue;
        }
        const Vec3 up = shadow->blob()->transform().up();
        EXPECT_NEAR(glm::degrees(std::acos(std::clamp(up.y, -1.0f, 1.0f))), c.slope, 0.5f) << "lies in the slope";
        const Vec3 p = shadow->blob()->transform().position();
        EXPECT_NEAR(p.x, 0, 1e-3f);
        EXPECT_NEAR(p.y, 1 + shadow->onGround, 0.005f) << "on the ground";
        const float fade = 1 - c.height / 0.6f;
        EXPECT_NEAR(shadow->shownOpacity(), shadow->opacity * fade * fade, 0.01f);
        if (c.height > 0) {
            EXPECT_GT(shadow->blob()->transform().localScale().x, shadow->radius * 1.2f) << "wider";
        }
    }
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
    TestWorld world;
    engine::testing::FileRemoteConfig remote(world, folder, R"({"ShowNews": false})");

    Object* lights = nullptr;
    world.Build([&] {
        lights = world.Create("Lights");
        lights->AddComponent<ChristmasProp>();
    });
    EXPECT_FALSE(lights->activeSelf()) << "no setting: hidden";

    ASSERT_TRUE(remote.Fetch(R"({"christmas": true})"));
    EXPECT_TRUE(lights->activeSelf());
    ASSERT_TRUE(remote.Fetch(R"({"christmas": false})"));
    EXPECT_FALSE(lights->activeSelf());
}

}  // namespace
