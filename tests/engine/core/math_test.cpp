/*
 * Checks rotation, angle and damping helpers, and the moves of a transform, against values worked
 * out by hand. Vectors are compared component by component within a tolerance, because the
 * trigonometry leaves rounding errors. The transform test is one chain in which each move starts
 * from the pose the last one left, so its lines cannot be reordered.
 */
#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "tests/support/test_world.h"

using engine::Vec3;
namespace math = engine::math;

namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, RotationConventions) {
    // Worked examples: yaw +90 about up turns forward into right; pitch +90 turns forward down.
    ExpectNear(math::Euler(0, 90, 0) * math::kForward, {1, 0, 0});
    ExpectNear(math::Euler(90, 0, 0) * math::kForward, {0, -1, 0});
    ExpectNear(math::Euler(0, 0, 90) * math::kRight, {0, 1, 0});
    ExpectNear(math::AngleAxis(90, math::kUp) * math::kForward, {1, 0, 0});
    // z, then x, then y: roll first, yaw last.
    const auto q = math::Euler(30, 60, 45);
    // The rightmost factor acts on the vector first: 45 about forward, then 30 about right, then
    // 60 about up.
    const auto composed = math::AngleAxis(60, math::kUp) * math::AngleAxis(30, math::kRight) *
                          math::AngleAxis(45, math::kForward);
    ExpectNear(q * Vec3(1, 2, 3), composed * Vec3(1, 2, 3));
}

TEST(Math, EulerAnglesReadBackInZeroTo360) {
    struct Row {
        Vec3 in;
        Vec3 out;
    };
    const Row rows[] = {
        {{-10, 0, 0}, {350, 0, 0}},    // a camera looking 10 degrees up reads pitch 350
        {{20, -90, 0}, {20, 270, 0}},
        {{30, 60, 45}, {30, 60, 45}},
        {{0, 0, -30}, {0, 0, 330}},
        {{0, 360, 0}, {0, 0, 0}},
    };
    for (const Row& r : rows) ExpectNear(math::EulerAngles(math::Euler(r.in)), r.out, 2e-3f);
}

TEST(Math, LookRotationFacesItsTarget) {
    ExpectNear(math::LookRotation({1, 0, 0}) * math::kForward, {1, 0, 0});
    ExpectNear(math::LookRotation({0, 0, -1}) * math::kUp, {0, 1, 0});
    const Vec3 dir = glm::normalize(Vec3(1, -1, 2));
    ExpectNear(math::LookRotation(dir) * math::kForward, dir);
    ExpectNear(math::LookRotation({0, 1, 0}) * math::kForward, {0, 1, 0});  // straight up still works
}

TEST(Math, SmoothDampArrivesWithoutOvershoot) {
    // v carries the velocity from one call to the next and must persist across the loop. 200
    // frames of 1/60 s are about 3.3 s, over 16 times the smoothing time of 0.2 s.
    float v = 0, x = 0;
    for (int i = 0; i < 200; ++i) {
        x = math::SmoothDamp(x, 10, v, 0.2f, math::kInfinity, 1.0f / 60.0f);
        ASSERT_LE(x, 10.0f);
    }
    EXPECT_NEAR(x, 10.0f, 1e-3f);
}

TEST(Math, ScalarHelpers) {
    EXPECT_FLOAT_EQ(math::Repeat(370, 360), 10);
    EXPECT_FLOAT_EQ(math::Repeat(-10, 360), 350);
    EXPECT_FLOAT_EQ(math::PingPong(1.5f, 1), 0.5f);
    // The shorter signed turn: from 350 up through 0 to 10 is +20, and back again is -20.
    EXPECT_FLOAT_EQ(math::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(math::DeltaAngle(10, 350), -20);
    // An empty range would divide by zero; the answer is 0 instead.
    EXPECT_FLOAT_EQ(math::InverseLerp(2, 2, 5), 0);
}

TEST(Transform, OrbitTurnAndMove) {
    engine::testing::TestWorld world;
    auto& t = world.Create("Cam")->transform();
    t.SetPosition({0, 0, -5});
    t.RotateAround({0, 0, 0}, math::kUp, 90);
    ExpectNear(t.position(), {-5, 0, 0});
    ExpectNear(t.forward(), {1, 0, 0});  // turns with the orbit
    t.LookAt(t.position() + Vec3(0, 5, 0));
    ExpectNear(t.forward(), {0, 1, 0});
    t.SetRotation(math::Identity());
    t.Translate({0, 0, 2});
    ExpectNear(t.position(), {-5, 0, 2});
    t.Rotate({0, 90, 0});
    // Moves along the object's own axes: after the yaw of 90 its forward is +x, so x goes from -5
    // to -4.
    t.Translate({0, 0, 1});
    ExpectNear(t.position(), {-4, 0, 2}, 1e-4f);
    t.Rotate({0, 90, 0}, engine::Space::World);
    ExpectNear(t.forward(), {0, 0, -1});
}

}  // namespace
