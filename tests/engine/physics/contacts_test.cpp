// Trigger and collision callbacks, disabled colliders, and ray casts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/layers.h"
#include "tests/engine/physics/physics_test_context.h"

namespace engine::testing {
namespace {

// Records every physics callback its object receives, in order.
struct Recorder : Component {
    std::vector<std::string> log;
    std::vector<Collision> collisions;
    void OnTriggerEnter(Collider& other) override { log.push_back("enter " + other.gameObject().name()); }
    void OnTriggerExit(Collider& other) override { log.push_back("exit " + other.gameObject().name()); }
    void OnCollisionEnter(const Collision& c) override {
        log.push_back("collide " + c.gameObject->name());
        collisions.push_back(c);
    }
};

// A weightless ball flying along +x at `speed`, from x = `fromX`.
Rigidbody* FlyingBall(PhysicsTestContext& ctx, float fromX, float speed, const std::string& name = "Ball") {
    Rigidbody* rb = ctx.Ball({fromX, 1, 0}, name);
    rb->SetUseGravity(false);
    rb->SetVelocity({speed, 0, 0});
    return rb;
}

Object* TriggerBox(PhysicsTestContext& ctx, const std::string& name, const Vec3& at, const Vec3& size) {
    Object* o = ctx.Box(name, at, size);
    o->GetComponent<BoxCollider>()->SetIsTrigger(true);
    return o;
}

// [SECTION] triggers

TEST(Triggers, EnterAndLeaveOncePerCrossingOnBothObjects) {
    PhysicsTestContext ctx;
    Object* goal = TriggerBox(ctx, "Goal", {0, 1, 0}, {0.3f, 0.3f, 0.3f});
    auto* goalLog = goal->AddComponent<Recorder>();
    Rigidbody* ball = FlyingBall(ctx, -1, 2);
    auto* ballLog = ball->gameObject().AddComponent<Recorder>();
    ctx.Step(100);  // through and out
    ball->SetVelocity({-2, 0, 0});
    ctx.Step(100);  // back through
    const std::vector<std::string> goalExpected = {"enter Ball", "exit Ball", "enter Ball", "exit Ball"};
    const std::vector<std::string> ballExpected = {"enter Goal", "exit Goal", "enter Goal", "exit Goal"};
    EXPECT_EQ(goalLog->log, goalExpected);
    EXPECT_EQ(ballLog->log, ballExpected);
}

TEST(Triggers, TriggerDoesNotPushAndAStillBodyInsideStaysInside) {
    PhysicsTestContext ctx;
    ctx.Floor();
    Object* goal = TriggerBox(ctx, "Goal", {0, 0.05f, 0}, {0.3f, 0.1f, 0.3f});
    auto* goalLog = goal->AddComponent<Recorder>();
    Rigidbody* ball = ctx.Ball({0, kBallRadius, 0});
    ctx.Step(200);  // falls asleep inside
    EXPECT_TRUE(ball->IsSleeping());
    EXPECT_NEAR(ball->transform().position().y, kBallRadius, 5e-4f);
    EXPECT_EQ(goalLog->log, std::vector<std::string>{"enter Ball"});
}

TEST(Triggers, DisabledTriggerIsSilentAndEnablingOverABodyEntersOnce) {
    PhysicsTestContext ctx;
    Object* goal = TriggerBox(ctx, "Goal", {0, 1, 0}, {0.3f, 0.3f, 0.3f});
    auto* goalLog = goal->AddComponent<Recorder>();
    auto* trigger = goal->GetComponent<BoxCollider>();
    trigger->SetEnabled(false);
    Rigidbody* ball = FlyingBall(ctx, -1, 2);
    auto* ballLog = ball->gameObject().AddComponent<Recorder>();
    ctx.Step(100);  // straight through the disabled trigger
    EXPECT_TRUE(goalLog->log.empty());
    EXPECT_TRUE(ballLog->log.empty());

    ball->transform().SetPosition({0, 1, 0});
    ball->SetVelocity({0, 0, 0});
    ctx.Step(2);
    trigger->SetEnabled(true);  // enabled around a resting body: one enter
    ctx.Step(5);
    EXPECT_EQ(goalLog->log, std::vector<std::string>{"enter Ball"});
    trigger->SetEnabled(false);  // disabled around it: no exit
    ctx.Step(5);
    goal->SetActive(false);      // nor for an inactive object
    goal->SetActive(true);
    ctx.Step(5);
    EXPECT_EQ(goalLog->log, std::vector<std::string>{"enter Ball"});
    EXPECT_EQ(ballLog->log, std::vector<std::string>{"enter Goal"});
}

TEST(Triggers, DisabledColliderDoesNotCollide) {
    PhysicsTestContext ctx;
    Object* floor = ctx.Floor();
    auto* floorLog = floor->AddComponent<Recorder>();
    floor->GetComponent<BoxCollider>()->SetEnabled(false);
    Rigidbody* ball = ctx.Ball({0, 0.5f, 0});
    ctx.Step(60);
    EXPECT_LT(ball->transform().position().y, -0.5f) << "fell through";
    EXPECT_TRUE(floorLog->log.empty());
    EXPECT_FALSE(Physics::Raycast({1, 1, 0}, {0, -1, 0}, 5.0f)) << "rays miss it too";
}

// [SECTION] collisions

TEST(Collisions, HeadOnImpactReportsNormalsAndRelativeVelocityToBoth) {
    PhysicsTestContext ctx;
    Rigidbody* left = FlyingBall(ctx, -0.5f, 3, "Left");
    Rigidbody* right = FlyingBall(ctx, 0.5f, -3, "Right");
    auto* leftLog = left->gameObject().AddComponent<Recorder>();
    auto* rightLog = right->gameObject().AddComponent<Recorder>();
    ctx.Step(40);
    ASSERT_EQ(leftLog->log, std::vector<std::string>{"collide Right"});
    ASSERT_EQ(rightLog->log, std::vector<std::string>{"collide Left"});
    const Collision& l = leftLog->collisions[0];
    const Collision& r = rightLog->collisions[0];
    EXPECT_EQ(l.collider, right->gameObject().GetComponent<Collider>());
    EXPECT_EQ(l.rigidbody, right);
    ASSERT_GE(l.contactCount(), 1);
    ASSERT_GE(r.contactCount(), 1);
    // Normals point from the other body towards the receiver.
    EXPECT_NEAR(l.GetContact(0).normal.x, -1.0f, 1e-3f);
    EXPECT_NEAR(r.GetContact(0).normal.x, 1.0f, 1e-3f);
    EXPECT_NEAR(l.GetContact(0).point.x, 0.0f, 0.05f);
    // Velocities before the impact: the other's minus one's own, closing speed 6.
    EXPECT_NEAR(l.relativeVelocity.x, -6.0f, 1e-3f);
    EXPECT_NEAR(r.relativeVelocity.x, 6.0f, 1e-3f);
    EXPECT_NEAR(glm::dot(l.relativeVelocity, l.GetContact(0).normal), 6.0f, 1e-2f);
    // Equal balls with restitution 0.5 * 0.5 swap a quarter of the speed back.
    EXPECT_LT(left->velocity().x, 0.0f);
    EXPECT_GT(right->velocity().x, 0.0f);
}

// Pushes its body along +x with a constant force each step.
struct Leaner : Component {
    void FixedUpdate() override { gameObject().GetComponent<Rigidbody>()->AddForce({0.2f, 0, 0}); }
};

TEST(Collisions, BallAgainstWallReportsOnceWhileItLeansOnIt) {
    PhysicsTestContext ctx;
    ctx.Floor();
    // A frictionless wall, so the ball's spin does not lift it off the floor.
    Object* wall = ctx.Box("Border", {0.5f, 0.1f, 0}, {kWallThickness, 0.2f, 2}, {0.0f, 0.0f, 0.8f});
    auto* wallLog = wall->AddComponent<Recorder>();
    Rigidbody* ball = ctx.Ball({0, kBallRadius, 0});
    auto* ballLog = ball->gameObject().AddComponent<Recorder>();
    ctx.Step(10);
    ball->SetVelocity({2, 0, 0});
    ctx.Step(60);  // hits the wall and bounces back
    EXPECT_EQ(ballLog->log, (std::vector<std::string>{"collide Floor", "collide Border"}));
    ASSERT_EQ(wallLog->collisions.size(), 1u);
    const Collision hit = wallLog->collisions[0];

    ball->gameObject().AddComponent<Leaner>();
    ctx.Step(300);  // comes back, bounces a little, settles pressed against it
    ballLog->log.clear();
    ctx.Step(300);
    EXPECT_TRUE(ballLog->log.empty()) << "a lasting contact entered again";
    EXPECT_NEAR(ball->transform().position().x, 0.5f - kWallThickness / 2 - kBallRadius, 1e-3f);

    EXPECT_EQ(hit.gameObject, &ball->gameObject());
    EXPECT_EQ(hit.rigidbody, ball);
    EXPECT_NEAR(hit.GetContact(0).normal.x, 1.0f, 1e-2f);  // from the ball towards the wall
    // The ball slid 0.4 m from 2 m/s under friction 0.3 * g before it reached the wall.
    const float expectedSpeed = std::sqrt(2.0f * 2.0f - 2 * 0.3f * 9.81f * 0.4f);
    EXPECT_GT(glm::dot(hit.relativeVelocity, hit.GetContact(0).normal), 0.5f * expectedSpeed);
    EXPECT_LT(glm::dot(hit.relativeVelocity, hit.GetContact(0).normal), 2.0f);
}

// [SECTION] ray casts

TEST(Raycasts, TableOfCasts) {
    PhysicsTestContext ctx;
    const int playArea = Layers::Define("PlayArea");
    Object* floor = ctx.Floor();
    floor->SetLayer(playArea);
    Object* ignored = ctx.Box("Ignored", {3, 0.5f, 0}, {1, 1, 1});
    ignored->SetLayer(Layers::kIgnoreRaycast);
    ctx.Box("Crate", {-3, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
    TriggerBox(ctx, "Goal", {0, 0.5f, 2}, {0.5f, 0.2f, 0.5f});
    ctx.Ball({0, kBallRadius, 0});

    struct Cast {
        const char* name;
        Vec3 origin, direction;
        float maxDistance;
        std::uint32_t mask;
        bool hitTriggers;
        const char* expected;  // collider's object, or nullptr for no hit
        float distance;
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal;
    };
    const std::uint32_t all = Layers::kDefaultRaycastMask;
    const std::uint32_t onlyPlay = Layers::GetMask({"PlayArea"});
    const Vec3 down{0, -1, 0};
    const std::vector<Cast> casts = {
        // from the ball's centre, the ball's own collider is not reported
        {"out of the ball onto the floor", {0, kBallRadius, 0}, down, 0.1f, all, true, "Floor", kBallRadius},
        {"too short to reach the floor", {0, kBallRadius, 0}, down, 0.04f, all, true, nullptr, 0},
        {"from above hits the ball", {0, 1, 0}, down, 5, all, true, "Ball", 1 - 2 * kBallRadius},
        {"ignore-raycast layer is skipped", {3, 2, 0}, down, 5, all, true, "Floor", 2},
        {"mask of PlayArea only skips the crate", {-3, 2, 0}, down, 5, onlyPlay, true, "Floor", 2},
        {"default mask hits the crate", {-3, 2, 0}, down, 5, all, true, "Crate", 1.5f},
        {"trigger hit when queries hit triggers", {0, 2, 2}, down, 5, all, true, "Goal", 1.4f},
        {"trigger skipped otherwise", {0, 2, 2}, down, 5, all, false, "Floor", 2},
        {"a cast that ignores triggers skips it whatever the switch", {0, 2, 2}, down, 5, all, true, "Floor", 2,
         QueryTriggerInteraction::Ignore},
        {"a cast that wants triggers hits it whatever the switch", {0, 2, 2}, down, 5, all, false, "Goal", 1.4f,
         QueryTriggerInteraction::Collide},
        {"from inside the crate, out through it", {-3, 0.25f, 0}, {1, 0, 0}, 1, all, true, nullptr, 0},
        {"unnormalised direction", {0, 2, 1}, {0, -10, 0}, 5, all, true, "Floor", 2},
        {"zero direction hits nothing", {0, 2, 1}, {0, 0, 0}, 5, all, true, nullptr, 0},
    };
    for (const Cast& c : casts) {
        SCOPED_TRACE(c.name);
        Physics::SetQueriesHitTriggers(c.hitTriggers);
        RaycastHit hit;
        const bool any = Physics::Raycast(c.origin, c.direction, hit, c.maxDistance, c.mask, c.triggers);
        ASSERT_EQ(any, c.expected != nullptr);
        if (!any) continue;
        EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
        EXPECT_NEAR(hit.point.y, c.origin.y - c.distance, 2e-3f);
    }
}

TEST(Raycasts, SeeATeleportBeforeTheNextStepAndMissMeshBackFaces) {
    PhysicsTestContext ctx;
    Object* o = Object::Create("Ramp");
    auto* mesh = o->AddComponent<MeshCollider>();
    TriangleMesh m;
    m.AddQuad({-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1});  // faces up
    mesh->SetMesh(std::move(m));
    EXPECT_TRUE(Physics::Raycast({0, 1, 0}, {0, -1, 0}, 2.0f));
    EXPECT_FALSE(Physics::Raycast({0, -1, 0}, {0, 1, 0}, 2.0f)) << "back face";
    o->transform().SetPosition({10, 0, 0});
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, -1, 0}, 2.0f));
    EXPECT_TRUE(Physics::Raycast({10, 1, 0}, {0, -1, 0}, 2.0f));
}

// A mesh cooked while its scene is built, before the object gets its final scale: the world
// must collide with the scaled surface, not the one the early cooking saw; and the data kept
// after that serves every later enable.
TEST(Raycasts, ACookedMeshJoinsAtTheScaleItHasWhenItJoins) {
    PhysicsTestContext ctx;
    MeshCollider* mesh = nullptr;
    ctx.engine.BeginAwakeBatch();  // as in a scene build: nothing joins the world yet
    Object* o = Object::Create("Ramp");
    mesh = o->AddComponent<MeshCollider>();
    TriangleMesh m;
    m.AddQuad({-1, 0.5f, -1}, {-1, 0.5f, 1}, {1, 0.5f, 1}, {1, 0.5f, -1});  // faces up at y 0.5
    mesh->SetMesh(std::move(m));
    mesh->Cook();
    EXPECT_TRUE(mesh->IsCooked());
    EXPECT_FALSE(Physics::Raycast({0, 3, 0}, {0, -1, 0}, 5.0f)) << "cooked is not in the world";
    o->transform().SetLocalScale({2, 2, 2});
    ctx.engine.EndAwakeBatch();

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 3, 0}, {0, -1, 0}, hit, 5.0f));
    EXPECT_NEAR(hit.point.y, 1.0f, 2e-3f) << "the surface at the joining scale";
    mesh->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 3, 0}, {0, -1, 0}, 5.0f));
    mesh->SetEnabled(true);
    ASSERT_TRUE(Physics::Raycast({0, 3, 0}, {0, -1, 0}, hit, 5.0f));
    EXPECT_NEAR(hit.point.y, 1.0f, 2e-3f);
    EXPECT_TRUE(mesh->IsCooked());

    TriangleMesh broken;
    broken.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    broken.indices = {0, 2, 7};
    LogCapture log;
    mesh->SetMesh(std::move(broken));
    mesh->Cook();
    EXPECT_FALSE(mesh->IsCooked());
    EXPECT_FALSE(Physics::Raycast({0, 3, 0}, {0, -1, 0}, 5.0f)) << "the old surface is gone";
    EXPECT_TRUE(log.Contains("index past its vertices"));
}

}  // namespace
}  // namespace engine::testing
