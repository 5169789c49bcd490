// How the ball rolls: across seams, to a stop, into walls, and under a pushing obstacle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/engine/physics/physics_test_context.h"

namespace engine::testing {
namespace {

constexpr int kTiles = 20;
constexpr float kTile = 0.5f;  // tiles of the track kit: 0.5 x 0.5, top face at y = 0

enum class Floor { BoxTiles, MeshTiles };

// A strip of kTiles tiles along +x from x = 0, each its own BoxCollider, or all of them one
// MeshCollider made of each tile's own top quad (two triangles per tile, nothing welded).
void BuildTiles(PhysicsTestContext& ctx, Floor kind) {
    if (kind == Floor::BoxTiles) {
        for (int i = 0; i < kTiles; ++i)
            ctx.Box("Tile" + std::to_string(i), {(i + 0.5f) * kTile, -0.05f, 0}, {kTile, 0.1f, kTile});
        return;
    }
    TriangleMesh mesh;
    for (int i = 0; i < kTiles; ++i) {
        const float x0 = i * kTile, x1 = x0 + kTile, h = kTile / 2;
        mesh.AddQuad({x0, 0, -h}, {x0, 0, h}, {x1, 0, h}, {x1, 0, -h});
    }
    Object* o = Object::Create("Fairway");
    auto* c = o->AddComponent<MeshCollider>();
    c->SetMesh(std::move(mesh));
    c->SetMaterial(FloorMaterial());
}

// A ball rolling (spinning to match) along +x at `speed` from x = 0.1.
Rigidbody* RollingBall(PhysicsTestContext& ctx, float speed, float rollingFriction) {
    Rigidbody* ball = ctx.Ball({0.1f, kBallRadius, 0});
    PhysicsMaterial m = BallMaterial();
    m.rollingFriction = rollingFriction;
    ball->gameObject().GetComponent<Collider>()->SetMaterial(m);
    ball->SetVelocity({speed, 0, 0});
    ball->SetAngularVelocity({0, 0, -speed / kBallRadius});
    return ball;
}

TEST(Rolling, AcrossTwentyTilesNoHopNoVeer) {
    struct Row {
        Floor floor;
        float speed;
    };
    std::vector<Row> rows;
    for (Floor f : {Floor::BoxTiles, Floor::MeshTiles})
        for (float v : {0.3f, 1.0f, 3.0f, 8.0f}) rows.push_back({f, v});
    for (const Row& row : rows) {
        SCOPED_TRACE((row.floor == Floor::BoxTiles ? "box tiles at " : "mesh tiles at ") + std::to_string(row.speed));
        PhysicsTestContext ctx;
        BuildTiles(ctx, row.floor);
        Rigidbody* ball = RollingBall(ctx, row.speed, 0.0f);  // no resistance: it crosses all 20
        ball->SetAngularDrag(0);
        float minY = 1, maxY = -1, maxDrift = 0;
        const int steps = static_cast<int>((kTiles * kTile - 0.3f) / row.speed / ctx.dt());
        for (int i = 0; i < steps; ++i) {
            ctx.Step();
            const Vec3 p = ball->transform().position();
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
            maxDrift = std::max(maxDrift, std::fabs(p.z));
        }
        EXPECT_GT(ball->transform().position().x, kTiles * kTile - 0.5f) << "did not cross the strip";
        EXPECT_LT(maxY - kBallRadius, 2e-4f) << "hopped";
        EXPECT_LT(kBallRadius - minY, 1e-3f) << "sank";
        EXPECT_LT(maxDrift, 1e-3f) << "veered";
        EXPECT_NEAR(ball->velocity().x, row.speed, 0.02f * row.speed) << "seams slowed it";
    }
}

// A round platform set flush into a mesh floor (a disc in a cut, as a turntable sits), the
// ball rolling straight over it: where it leaves one body for the other the edge of the next
// lies at the height it rolls on, and must not kick it up.
TEST(Rolling, OverAPlatformSetFlushIntoAMeshFloorNoHop) {
    constexpr float kCutFrom = 1.0f, kCutTo = 1.5f, kHalfWidth = 0.5f;
    for (bool kinematic : {false, true}) {
        for (float speed : {1.0f, 1.8f, 3.0f}) {
            SCOPED_TRACE(::testing::Message() << (kinematic ? "kinematic" : "static") << " disc at " << speed);
            PhysicsTestContext ctx;
            TriangleMesh mesh;
            mesh.AddQuad({0, 0, -kHalfWidth}, {0, 0, kHalfWidth}, {kCutFrom, 0, kHalfWidth}, {kCutFrom, 0, -kHalfWidth});
            mesh.AddQuad({kCutTo, 0, -kHalfWidth}, {kCutTo, 0, kHalfWidth}, {3, 0, kHalfWidth}, {3, 0, -kHalfWidth});
            Object* floor = Object::Create("Floor");
            floor->AddComponent<MeshCollider>()->SetMesh(std::move(mesh));
            floor->GetComponent<MeshCollider>()->SetMaterial(FloorMaterial());
            Object* disc = Object::Create("Disc");
            disc->transform().SetPosition({(kCutFrom + kCutTo) / 2, -0.02f, 0});
            auto* cylinder = disc->AddComponent<CylinderCollider>();
            cylinder->SetRadius((kCutTo - kCutFrom) / 2);
            cylinder->SetHeight(0.04f);
            cylinder->SetMaterial(FloorMaterial());
            if (kinematic) disc->AddComponent<Rigidbody>()->SetIsKinematic(true);
            Rigidbody* ball = RollingBall(ctx, speed, 0.0f);
            float maxY = -1;
            for (int i = 0; i < 200 && ball->transform().position().x < 2.5f; ++i) {
                ctx.Step();
                maxY = std::max(maxY, ball->transform().position().y);
            }
            EXPECT_GT(ball->transform().position().x, 2.0f) << "did not cross the platform";
            EXPECT_LT(maxY - kBallRadius, 1e-3f) << "hopped";
        }
    }
}

// Distance rolled to the stop, with the game's ball and floor, from `speed`.
struct Stop {
    float distance = 0;
    float stoppedToAsleep = -1;  // seconds from "visibly stopped" to IsSleeping
    float minVelocityX = 0;      // negative: it crept backwards
    float restHeight = 0;
    bool asleep = false;
};
Stop RollToRest(float speed) {
    PhysicsTestContext ctx;
    ctx.Floor(20);
    Rigidbody* ball = RollingBall(ctx, speed, BallMaterial().rollingFriction);
    const float x0 = ball->transform().position().x;
    Stop s;
    int stoppedAt = -1;
    for (int i = 0; i < 3000 && !s.asleep; ++i) {
        ctx.Step();
        s.minVelocityX = std::min(s.minVelocityX, ball->velocity().x);
        if (stoppedAt < 0 && glm::length(ball->velocity()) < 0.01f) stoppedAt = i;
        s.asleep = ball->IsSleeping();
        if (s.asleep && stoppedAt >= 0) s.stoppedToAsleep = static_cast<float>(i - stoppedAt) * ctx.dt();
    }
    s.distance = ball->transform().position().x - x0;
    s.restHeight = ball->transform().position().y;
    return s;
}

TEST(Rolling, SlowsSteadilyAndStopsCleanlyAndLevel) {
    const Stop slow = RollToRest(1.0f);
    const Stop fast = RollToRest(2.0f);
    for (const Stop& s : {slow, fast}) {
        ASSERT_TRUE(s.asleep);
        EXPECT_GE(s.stoppedToAsleep, 0.0f);
        EXPECT_LE(s.stoppedToAsleep, 0.5f) << "visibly stopped but not reported at rest";
        EXPECT_GE(s.minVelocityX, -1e-3f) << "crept backwards";
        EXPECT_NEAR(s.restHeight, kBallRadius, 5e-4f);
    }
    // A constant deceleration rolls four times as far from twice the speed; drag alone
    // (velocity proportional) would roll only twice as far.
    EXPECT_NEAR(fast.distance / slow.distance, 4.0f, 0.6f);
    // Rolling friction 0.003 on friction 0.6: a = 0.0018 * g / (1.4 r) = 0.25 m/s^2,
    // so 1 m/s rolls about 2 m.
    EXPECT_NEAR(slow.distance, 1.0f / (2 * 0.0018f * 9.81f / (1.4f * kBallRadius)), 0.4f);
}

// [SECTION] walls

enum class Wall { Box, Mesh };

// Fires a ball along the floor at a wall from `count` angles; returns how many ended (or
// were ever, after the wall was reached) behind the wall's middle plane.
int ShotsThroughWall(Wall kind, CollisionDetectionMode mode, float speed, int count) {
    int through = 0;
    const float wallX = 1.0f;
    for (int i = 0; i < count; ++i) {
        PhysicsTestContext ctx;
        ctx.Floor();
        const Vec3 wallCenter{wallX, 0.15f, 0}, wallSize{kWallThickness, 0.3f, 6};
        if (kind == Wall::Box) {
            ctx.Box("Border", wallCenter, wallSize, WallMaterial());
        } else {
            TriangleMesh mesh;
            mesh.AddBox(wallCenter, wallSize);
            Object* o = Object::Create("Border");
            auto* c = o->AddComponent<MeshCollider>();
            c->SetMesh(std::move(mesh));
            c->SetMaterial(WallMaterial());
        }
        // Angles from -85 to +85 degrees off the wall's normal, from 0.4..0.8 m away.
        const float angle = (-85.0f + 170.0f * static_cast<float>(i) / static_cast<float>(count - 1)) * math::kDeg2Rad;
        const Vec3 dir{std::cos(angle), 0, std::sin(angle)};
        const float away = 0.4f + 0.4f * static_cast<float>(i % 7) / 6.0f;
        const Vec3 start = Vec3(wallX - kWallThickness / 2, kBallRadius, 0) - dir * (away / std::max(dir.x, 0.1f));
        Rigidbody* ball = ctx.Ball(start);
        ball->SetCollisionDetectionMode(mode);
        ball->SetVelocity(dir * speed);
        ball->SetAngularVelocity(glm::cross(Vec3(0, 1, 0), dir) * (speed / kBallRadius));
        bool behind = false;
        for (int s = 0; s < 40 && !behind; ++s) {
            ctx.Step();
            behind = ball->transform().position().x > wallX;
        }
        if (behind) ++through;
    }
    return through;
}

TEST(Rolling, ThreeTimesTopSpeedNeverPassesAWall) {
    for (Wall kind : {Wall::Box, Wall::Mesh}) {
        SCOPED_TRACE(kind == Wall::Box ? "box wall" : "mesh wall");
        EXPECT_EQ(ShotsThroughWall(kind, CollisionDetectionMode::Continuous, 3 * kTopShotSpeed, 100), 0);
    }
    // The same shots without continuous detection do pass: the test can see tunnelling.
    EXPECT_GT(ShotsThroughWall(Wall::Box, CollisionDetectionMode::Discrete, 3 * kTopShotSpeed, 20), 0);
}

// [SECTION] kinematic obstacles

// Turns its kinematic body about world up, as a rotating obstacle does each physics step.
struct Turner : Component {
    float degreesPerSecond = 90;
    void FixedUpdate() override {
        auto* rb = gameObject().GetComponent<Rigidbody>();
        rb->MoveRotation(math::AngleAxis(degreesPerSecond * Time::fixedDeltaTime, math::kUp) * rb->rotation());
    }
};

TEST(Rolling, KinematicRotatingBarPushesARestingBall) {
    PhysicsTestContext ctx;
    ctx.Floor();
    Rigidbody* ball = ctx.Ball({-0.4f, kBallRadius, 0.3f});  // in the path of the bar's -x end
    ctx.Step(60);
    ASSERT_TRUE(ball->IsSleeping());
    const Vec3 rest = ball->transform().position();

    Object* bar = ctx.Box("Bar", {0, 0.06f, 0}, {1.2f, 0.1f, 0.05f});
    auto* barBody = bar->AddComponent<Rigidbody>();
    barBody->SetIsKinematic(true);
    bar->AddComponent<Turner>();
    ctx.Step(100);  // a quarter turn sweeps through the ball's place

    EXPECT_GT(glm::length(ball->transform().position() - rest), 0.05f) << "not pushed";
    EXPECT_NEAR(ball->transform().position().y, kBallRadius, 0.01f) << "pushed along the floor, not into it";
    EXPECT_NEAR(bar->transform().position().y, 0.06f, 1e-5f) << "the bar is not pushed back";
    EXPECT_NEAR(bar->transform().eulerAngles().y, 90.0f, 1.0f) << "the bar turned as told";
}

}  // namespace
}  // namespace engine::testing
