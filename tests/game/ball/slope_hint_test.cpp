// SlopeHint: the arrow beside the resting ball while aiming, in a small course scene with real
// physics: hidden on flat ground and when the setting is off, pointing down the fall line of
// a tilted surface when on.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/math.h"
#include "game/ball/slope_hint.h"
#include "game/persistence/comfort_settings.h"
#include "tests/game/ball/ball_stage.h"

namespace {

using ballstage::BallStage;
using engine::Vec3;
namespace math = engine::math;

TEST(SlopeHint, PointsDownTheFallLineOfTheGroundUnderTheRestingBallWhenAsked) {
    struct Row {
        Vec3 tilt;       // Euler angles of the surface under the ball, degrees
        bool setting;    // the player's slope hint
        bool shown;
    };
    // tilt, setting, shown
    const Row rows[] = {
        {{0, 0, 0}, true, false},   // flat: nothing to show
        {{4, 0, 0}, true, true},    // falls along z
        {{0, 0, 3}, true, true},    // falls along x
        {{3, 30, 2}, true, true},   // some other way
        {{4, 0, 0}, false, false},  // off: nothing
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.tilt.x << "," << r.tilt.y << "," << r.tilt.z);
        BallStage s;
        ComfortSettings::SetSlopeHint(r.setting);
        auto* hint = engine::Object::Create("SlopeHint")->AddComponent<SlopeHint>();
        hint->ball = s.ball;
        // A surface of its own beside the track, the ball resting on it.
        const Vec3 at{10, 0, 0};
        engine::Object* ground = s.Box("Tilted", at, {3, 0.1f, 3}, s.playArea);
        ground->transform().SetRotation(math::Euler(r.tilt.x, r.tilt.y, r.tilt.z));
        const Vec3 up = ground->transform().rotation() * Vec3(0, 1, 0);
        s.ballObject->transform().SetPosition(at + up * (0.05f + 0.05f));
        s.body->Sleep();
        s.Step(3);
        ASSERT_EQ(s.gm->GuiManager().UiState(), UIState::AimView);
        EXPECT_EQ(hint->Shown(), r.shown);
        if (r.shown) {
            const Vec3 expected = glm::normalize(Vec3(up.x, 0, up.z));
            EXPECT_GT(glm::dot(hint->Downhill(), expected), 0.999f) << "along the fall line, downhill";
        }
        s.gm->GuiManager().TransitionTo(UIState::RollingView);
        s.Step(1);
        EXPECT_FALSE(hint->Shown()) << "gone while the ball rolls";
    }
}

}  // namespace
