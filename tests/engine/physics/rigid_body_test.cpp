// Bodies: sleep and teleport semantics, force arithmetic, drag, spin limits, stepping.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "tests/engine/physics/physics_test_context.h"

namespace engine::testing {
namespace {

// Runs steps until the body sleeps; returns the steps taken, or -1 after `maxSteps`.
int StepUntilAsleep(PhysicsTestContext& ctx, Rigidbody& rb, int maxSteps) {
    for (int i = 1; i <= maxSteps; ++i) {
        ctx.Step();
        if (rb.IsSleeping()) return i;
    }
    return -1;
}

TEST(RigidbodySleep, AtRestFromTheStartFallsAsleepWithinHalfASecondWithoutMoving) {
    PhysicsTestContext ctx;
    ctx.Floor();
    Rigidbody* ball = ctx.Ball({0, kBallRadius, 0});
    const int steps = StepUntilAsleep(ctx, *ball, 50);
    ASSERT_GT(steps, 0) << "not asleep after 0.5 s";
    EXPECT_NEAR(ball->transform().position().y, kBallRadius, 5e-4f);
    EXPECT_NEAR(ball->transform().position().x, 0.0f, 1e-5f);
    EXPECT_EQ(ball->velocity(), Vec3(0.0f));
}

// Each row starts from a ball on the floor, asleep or rolling, does one thing to it and
// checks the sleep state right after, after the next step, and that it settles again.
enum class Start { Resting, Rolling };
struct SleepCase {
    const char* name;
    Start start;
    std::function<void(Rigidbody&)> act;
    bool asleepRightAfter;
    bool asleepAfterNextStep;
    bool pushed;  // moving along +x after the next step (F dt / m = 1, less sliding friction)
};

TEST(RigidbodySleep, TableOfSleepAndTeleportCases) {
    const Vec3 elsewhere{1.0f, kBallRadius, 1.0f};
    const std::vector<SleepCase> cases = {
        // name, start, act, asleep right after, asleep after the next step, pushed
        {"nothing done to a resting body", Start::Resting, [](Rigidbody&) {}, true, true, false},
        {"teleport of a resting body", Start::Resting,
         [&](Rigidbody& rb) { rb.transform().SetPosition(elsewhere); }, true, false, false},
        {"force on a sleeping body", Start::Resting,
         [](Rigidbody& rb) { rb.AddForce({10, 0, 0}); }, true, false, true},
        {"Sleep() while rolling", Start::Rolling, [](Rigidbody& rb) { rb.Sleep(); }, true, true, false},
        {"Sleep() then teleport, as a respawn does", Start::Rolling,
         [&](Rigidbody& rb) {
             rb.Sleep();
             rb.transform().SetPosition(elsewhere);
         },
         true, false, false},
        {"force in the frame of a respawn", Start::Rolling,
         [&](Rigidbody& rb) {
             rb.Sleep();
             rb.transform().SetPosition(elsewhere);
             rb.AddForce({10, 0, 0});
         },
         true, false, true},
        {"WakeUp() on a resting body", Start::Resting, [](Rigidbody& rb) { rb.WakeUp(); }, false, false, false},
    };
    for (const SleepCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsTestContext ctx;
        ctx.Floor();
        Rigidbody* ball = ctx.Ball({0, kBallRadius, 0});
        ASSERT_GT(StepUntilAsleep(ctx, *ball, 100), 0);
        if (c.start == Start::Rolling) {
            ball->SetVelocity({1, 0, 0});
            ball->SetAngularVelocity({0, 0, -1 / kBallRadius});
            ctx.Step(5);
            ASSERT_FALSE(ball->IsSleeping());
        }
        const Vec3 before = ball->transform().position();
        c.act(*ball);
        EXPECT_EQ(ball->IsSleeping(), c.asleepRightAfter);
        if (c.asleepRightAfter) {
            EXPECT_EQ(ball->velocity(), Vec3(0.0f));
        }
        ctx.Step();
        EXPECT_EQ(ball->IsSleeping(), c.asleepAfterNextStep);
        if (c.pushed) {
            EXPECT_GT(ball->velocity().x, 0.95f);
        } else {
            EXPECT_NEAR(ball->velocity().x, 0.0f, 1e-4f);
        }
        if (c.asleepAfterNextStep) {
            EXPECT_EQ(ball->transform().position(), before) << "a sleeping body moved";
        }
        EXPECT_GT(StepUntilAsleep(ctx, *ball, 1000), 0) << "never settled again";
    }
}

TEST(RigidbodySleep, TeleportedPoseIsTakenOverByTheNextStep) {
    PhysicsTestContext ctx;
    ctx.Floor();
    Rigidbody* ball = ctx.Ball({0, kBallRadius, 0});
    ASSERT_GT(StepUntilAsleep(ctx, *ball, 100), 0);
    ball->transform().SetPosition({2, 0.5f, -1});
    ctx.Step();
    // It starts falling from the new place, not from the old one.
    EXPECT_NEAR(ball->transform().position().x, 2.0f, 1e-5f);
    EXPECT_LT(ball->transform().position().y, 0.5f);
    EXPECT_GT(ball->transform().position().y, 0.49f);
}

// [SECTION] forces

struct ForceCase {
    ForceMode mode;
    Vec3 expectedVelocityChange;  // for (4, 0, 0) on a 2 kg body, step 0.01
};

TEST(RigidbodyForces, EachModeChangesVelocityOnceByItsArithmetic) {
    const std::vector<ForceCase> cases = {
        {ForceMode::Force, {4 * 0.01f / 2, 0, 0}},   // F dt / m
        {ForceMode::Acceleration, {4 * 0.01f, 0, 0}},  // a dt
        {ForceMode::Impulse, {4.0f / 2, 0, 0}},        // J / m
        {ForceMode::VelocityChange, {4, 0, 0}},        // dv
    };
    for (const ForceCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        PhysicsTestContext ctx;
        Rigidbody* rb = ctx.Ball({0, 10, 0});
        rb->SetUseGravity(false);
        rb->SetMass(2);
        rb->SetVelocity({0, 0, 1});
        rb->AddForce({4, 0, 0}, c.mode);
        ctx.Step();
        EXPECT_NEAR(rb->velocity().x, c.expectedVelocityChange.x, 1e-5f);
        EXPECT_NEAR(rb->velocity().z, 1.0f, 1e-6f) << "other components untouched";
        ctx.Step();
        EXPECT_NEAR(rb->velocity().x, c.expectedVelocityChange.x, 1e-5f) << "applied more than once";
    }
}

TEST(RigidbodyForces, ContinuousForceFollowsGravityArithmetic) {
    // Gravity is a continuous force too: a free fall gains g dt per step.
    PhysicsTestContext ctx;
    Rigidbody* rb = ctx.Ball({0, 10, 0});
    ctx.Step(10);
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.1f, 1e-4f);
}

TEST(RigidbodyForces, KinematicBodyIgnoresForces) {
    PhysicsTestContext ctx;
    Rigidbody* rb = ctx.Ball({0, 1, 0});
    rb->SetIsKinematic(true);
    rb->AddForce({100, 0, 0}, ForceMode::VelocityChange);
    ctx.Step(3);
    EXPECT_EQ(rb->transform().position(), Vec3(0, 1, 0));
}

// A ball on a kinematic platform: a platform that holds still and is put to rest lets the
// ball fall asleep on it; moving it again wakes the ball and carries it.
TEST(RigidbodySleep, ABallSleepsOnAKinematicPlatformAtRestAndWakesWhenItMoves) {
    PhysicsTestContext ctx;
    Object* deck = ctx.Box("Deck", {0, -0.05f, 0}, {8, 0.1f, 8});
    auto* platform = deck->AddComponent<Rigidbody>();
    platform->SetIsKinematic(true);
    Rigidbody* ball = ctx.Ball({0.5f, kBallRadius, 0});

    // Held still but awake, the platform wakes whatever falls asleep on it at the next step.
    ASSERT_GT(StepUntilAsleep(ctx, *ball, 100), 0);
    ctx.Step();
    EXPECT_FALSE(ball->IsSleeping()) << "a ball stayed asleep on an awake platform";

    platform->Sleep();
    EXPECT_FALSE(platform->IsSleeping()) << "a kinematic body never reports sleep";
    ASSERT_GT(StepUntilAsleep(ctx, *ball, 100), 0) << "no sleep on a platform at rest";
    ctx.Step(50);
    EXPECT_TRUE(ball->IsSleeping()) << "woken by a platform at rest";

    // Turning it takes the ball along (a quarter turn about the centre over 1 s): the ball
    // rolls on the turning deck, so it follows it only part of the way.
    const Vec3 rest = ball->transform().position();
    for (int i = 1; i <= 100; ++i) {
        platform->MoveRotation(math::Euler(0, 0.9f * static_cast<float>(i), 0));
        ctx.Step();
        if (i == 1) {
            EXPECT_FALSE(ball->IsSleeping()) << "not woken by the platform's first move";
        }
    }
    const Vec3 p = ball->transform().position();
    EXPECT_GT(std::atan2(-p.z, p.x) * math::kRad2Deg, 20.0f) << p.x << ", " << p.z;
    EXPECT_GT(glm::length(p - rest), 0.15f);
}

// [SECTION] drag and spin

// Sets the angular drag each physics step from a schedule, as the ball's rolling
// resistance does in FixedUpdate.
struct DragSchedule : Component {
    std::vector<float> drags;
    std::size_t next = 0;
    void FixedUpdate() override {
        if (next < drags.size()) gameObject().GetComponent<Rigidbody>()->SetAngularDrag(drags[next++]);
    }
};

TEST(RigidbodyDrag, AngularDragSetInFixedUpdateAppliesToThatStep) {
    PhysicsTestContext ctx;
    Rigidbody* rb = ctx.Ball({0, 10, 0});
    rb->SetUseGravity(false);
    auto* schedule = rb->gameObject().AddComponent<DragSchedule>();
    schedule->drags = {0.05f, 4.0f, 4.0f, 0.05f, 10.0f, 0.0f};
    const float dt = ctx.dt();
    float expected = 20.0f;
    rb->SetAngularVelocity({0, expected, 0});
    ctx.Step();  // Start runs before the first FixedUpdate, so the schedule begins here
    schedule->next = 0;
    expected = rb->angularVelocity().y;
    for (float d : schedule->drags) {
        ctx.Step();
        expected *= 1.0f - d * dt;
        EXPECT_NEAR(rb->angularVelocity().y, expected, expected * 1e-4f) << "drag " << d;
    }
}

TEST(RigidbodyDrag, LinearDragScalesVelocityEachStep) {
    PhysicsTestContext ctx;
    Rigidbody* rb = ctx.Ball({0, 10, 0});
    rb->SetUseGravity(false);
    rb->SetDrag(2);
    rb->SetVelocity({3, 0, 0});
    ctx.Step(5);
    EXPECT_NEAR(rb->velocity().x, 3 * std::pow(1 - 2 * ctx.dt(), 5.0f), 1e-4f);
}

TEST(RigidbodySpin, MaximumAngularVelocityCapsOrNot) {
    PhysicsTestContext ctx;
    Rigidbody* capped = ctx.Ball({0, 10, 0}, "capped");
    Rigidbody* free = ctx.Ball({5, 10, 0}, "free");
    capped->SetMaxAngularVelocity(7);
    for (Rigidbody* rb : {capped, free}) {
        rb->SetUseGravity(false);
        rb->SetAngularDrag(0);
        rb->SetAngularVelocity({0, 300, 0});
    }
    capped->AddTorque({0, 1, 0}, ForceMode::VelocityChange);
    free->AddTorque({0, 1, 0}, ForceMode::VelocityChange);
    ctx.Step(3);
    EXPECT_NEAR(glm::length(capped->angularVelocity()), 7.0f, 1e-3f);
    EXPECT_NEAR(glm::length(free->angularVelocity()), 301.0f, 1e-2f) << "an infinite cap never slows the spin";
}

// [SECTION] stepping by the engine's clock

TEST(PhysicsStepping, TimeScaleSetsTheNumberOfSteps) {
    struct Row {
        float timeScale;
        std::uint64_t steps;  // in 60 frames of 1/60 s at the 0.01 s step
    };
    for (const Row& row : {Row{0, 0}, Row{1, 100}, Row{2, 200}, Row{0.5f, 50}}) {
        SCOPED_TRACE(row.timeScale);
        PhysicsTestContext ctx;
        Rigidbody* rb = ctx.Ball({0, 10, 0});
        Time::timeScale = row.timeScale;
        for (int i = 0; i < 60; ++i) ctx.engine.Frame(1.0f / 60.0f);
        EXPECT_NEAR(static_cast<double>(ctx.world.stepCount()), static_cast<double>(row.steps), 1.0);
        if (row.timeScale == 0) {
            EXPECT_EQ(rb->transform().position(), Vec3(0, 10, 0));
        }
    }
}

// Ledges as meshes of their top face only: the face's far edge is an outer edge.
void Ledge(const std::string& name, float x0, float x1) {
    TriangleMesh mesh;
    mesh.AddQuad({x0, 0, -0.5f}, {x0, 0, 0.5f}, {x1, 0, 0.5f}, {x1, 0, -0.5f});
    Object* o = Object::Create(name);
    auto* c = o->AddComponent<MeshCollider>();
    c->SetMesh(std::move(mesh));
    c->SetMaterial(FloorMaterial());
}

// A ball set down at rest with its centre a little past the brink of a ledge hangs on the
// edge alone: it topples off (rolling resistance would hold it within about 2 mm of the
// brink, and a slow topple would fall asleep on the way). A ball cradled between two
// brinks, a gap narrower than itself, is held up by both and comes to rest there.
TEST(RigidbodySleep, ABallPastTheBrinkOfALedgeTopplesOffOneCradledInAGapSleeps) {
    for (float past : {0.001f, 0.003f}) {
        SCOPED_TRACE(past);
        PhysicsTestContext ctx;
        Ledge("Ledge", -1.0f, 0.0f);
        Rigidbody* ball = ctx.Ball({past, kBallRadius, 0});
        for (int i = 0; i < 300 && ball->transform().position().y > -0.5f; ++i) {
            ctx.Step();
            ASSERT_FALSE(ball->IsSleeping()) << "asleep on the brink at x " << ball->transform().position().x;
        }
        EXPECT_LT(ball->transform().position().y, -0.5f) << "still on the ledge";
    }
    PhysicsTestContext ctx;
    Ledge("Left", -1.0f, -0.03f);
    Ledge("Right", 0.03f, 1.0f);
    const float sunk = kBallRadius * std::cos(std::asin(0.03f / kBallRadius));  // resting on both edges
    Rigidbody* ball = ctx.Ball({0.0005f, sunk, 0});
    ASSERT_GT(StepUntilAsleep(ctx, *ball, 200), 0) << "no rest in the gap";
    EXPECT_NEAR(ball->transform().position().x, 0.0f, 0.005f);
    EXPECT_NEAR(ball->transform().position().y, sunk, 0.002f);
}

}  // namespace
}  // namespace engine::testing
