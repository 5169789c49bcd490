// CameraPivot: the critically damped ease towards its target.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/time.h"
#include "game/camera/camera_pivot.h"
#include "tests/support/test_world.h"

namespace {

using engine::Vec3;

TEST(CameraPivot, EasesTowardsTheTargetWithoutPassingItAndStandsStillWhenPaused) {
    engine::testing::TestWorld w;
    engine::Object* target = nullptr;
    engine::Object* pivot = nullptr;
    w.Build([&] {
        target = w.Create("Ball");
        target->transform().SetPosition({4, 0, 0});
        pivot = w.Create("Pivot");
        auto* p = pivot->AddComponent<CameraPivot>();
        p->target = target;
        p->smoothTime = 0.5f;
    });
    w.Step(1);  // Start, then the first ease

    // One frame of the spring from rest at 0 towards 4, dt = 1/60, smoothTime 0.5:
    // omega 4, x = 1/15, k = 1 / (1 + x + 0.48x^2 + 0.235x^3), result = 4 - 4 * (1 + omega dt) * k.
    const float x = 4.0f / 60.0f;
    const float k = 1.0f / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    EXPECT_NEAR(pivot->transform().position().x, 4 - 4 * (1 + x) * k, 1e-5f);

    float last = pivot->transform().position().x;
    for (int i = 0; i < 120; ++i) {
        w.Step(1);
        const float now = pivot->transform().position().x;
        ASSERT_GE(now, last) << "moves one way only";
        ASSERT_LE(now, 4.0f) << "never passes the target";
        last = now;
    }
    // A critically damped spring from rest: the gap shrinks as (1 + wt) e^-wt, 0.3 % at 2 s.
    EXPECT_NEAR(last, 4.0f, 0.02f);

    target->transform().SetPosition({0, 0, 0});
    engine::Time::timeScale = 0;
    const Vec3 before = pivot->transform().position();
    w.Step(30);
    EXPECT_EQ(pivot->transform().position(), before) << "scaled time: paused, it stays";
    engine::Time::timeScale = 1;
    w.Step(1);
    EXPECT_LT(pivot->transform().position().x, before.x);
}

}  // namespace
