// The tuned BallSettings and surfaces on a phone: how far shots roll, how soon a stopped
// ball counts as at rest, and that every resting situation ends in sleep.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/ball/ball_stage.h"

namespace {

using ballstage::BallStage;
using ballstage::StageOptions;
using engine::Vec3;
namespace math = engine::math;

constexpr float kStep = 0.01f;      // the physics step
constexpr float kStopped = 0.01f;   // m/s: the eye sees no motion below this
constexpr int kShotLimit = 2000;    // 20 s: the longest a shot may roll

struct Roll {
    float distance = 0;  // along the aim
    float seconds = 0;   // from the hit until asleep
    float stoppedToAsleep = -1;
    bool slept = false;
};

Roll Shoot(BallStage& s, float relativeStrength) {
    const Vec3 from = s.ballObject->transform().position();
    const Vec3 aim = s.rig->transform().forward();
    s.ball->Hit(aim, relativeStrength);
    Roll r;
    float stoppedAt = -1;
    for (int i = 0; i < kShotLimit; ++i) {
        s.Step(1);
        r.seconds += kStep;
        if (i > 0 && s.body->IsSleeping()) {
            r.slept = true;
            break;
        }
        if (glm::length(s.body->velocity()) < kStopped) {
            if (stoppedAt < 0) stoppedAt = r.seconds;
        } else {
            stoppedAt = -1;
        }
    }
    r.distance = glm::dot(s.ballObject->transform().position() - from, aim);
    if (r.slept && stoppedAt >= 0) r.stoppedToAsleep = r.seconds - stoppedAt;
    return r;
}

TEST(BallFeel, ShotsRollFarEnoughAndComeToRestSoonAfterTheyStop) {
    struct Case {
        float strength;
        float minDistance, maxDistance;  // metres on a flat fairway
    };
    const Case cases[] = {
        {1.0f, 16, 26},     // full: across the longest track (about 14 m) with room to spare
        {0.33f, 2, 4.5f},   // a third: a mid-range putt
        {0.1f, 0.15f, 0.6f},// a tenth: a tap-in
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strength);
        BallStage s(StageOptions{.fairwayLength = 40});
        const Roll r = Shoot(s, c.strength);
        ASSERT_TRUE(r.slept) << "at rest within 20 s";
        EXPECT_GE(r.distance, c.minDistance);
        EXPECT_LE(r.distance, c.maxDistance);
        EXPECT_LE(r.seconds, 10) << "a full shot is over within a few seconds";
        ASSERT_GE(r.stoppedToAsleep, 0);
        EXPECT_LE(r.stoppedToAsleep, 0.5f) << "visibly stopped, then asleep within half a second";
    }
}

// The aim line is the promise: on flat ground the ball stops on it, whatever the heading.
// Resistance acting per world axis would kill the smaller component of the velocity first
// and bend every diagonal roll towards the nearest axis.
TEST(BallFeel, OnFlatGroundTheBallStopsOnTheLaunchLine) {
    for (float degrees : {0.0f, 10.0f, 22.5f, 30.5f, 45.0f, 60.0f, 76.0f, 90.0f}) {
        for (float strength : {0.12f, 0.35f, 0.6f}) {
            SCOPED_TRACE(testing::Message() << degrees << " degrees, strength " << strength);
            BallStage s(StageOptions{.fairwayLength = 40, .fairwayWidth = 40});
            const Vec3 from = s.ballObject->transform().position();
            const float a = degrees * math::kDeg2Rad;
            const Vec3 aim{std::sin(a), 0, std::cos(a)};
            s.ball->Hit(aim, strength);
            s.Step(1);
            ASSERT_TRUE(s.StepUntilAsleep(kShotLimit));
            const Vec3 moved = s.ballObject->transform().position() - from;
            const float along = glm::dot(moved, aim);
            const float aside = glm::length(moved - aim * along);
            ASSERT_GT(along, 0.1f);
            EXPECT_LE(aside, 0.01f * along) << "rolled " << along << " m, ended " << aside << " m off the line";
        }
    }
}

// A fairway tilted about x: positive degrees lower its +z end.
engine::Object* Slope(BallStage& s, const Vec3& centre, float degrees) {
    engine::Object* o = s.Box("Slope", centre, {2, 0.1f, 4}, s.playArea);
    o->GetComponent<engine::BoxCollider>()->SetMaterial(FairwayMaterial());
    o->transform().SetRotation(math::Euler(degrees, 0, 0));
    return o;
}

TEST(BallFeel, ABallRockingInADipSettlesAndSleeps) {
    BallStage s(StageOptions{.courseController = false});
    // A V-shaped dip of two 8 degree slopes meeting at z = 0.
    const float a = 8 * math::kDeg2Rad;
    Slope(s, {0, std::sin(a) * 1.9f, -1.9f * std::cos(a)}, 8);
    Slope(s, {0, std::sin(a) * 1.9f, 1.9f * std::cos(a)}, -8);
    s.ballObject->transform().SetPosition({0, 0.5f, 1.2f});  // dropped onto one side
    s.body->WakeUp();
    ASSERT_TRUE(s.StepUntilAsleep(kShotLimit));
    EXPECT_LT(std::abs(s.ballObject->transform().position().z), 0.3f) << "at the bottom";
}

TEST(BallFeel, AStoppedBallStaysPutOnAGentleSlope) {
    BallStage s(StageOptions{.courseController = false});
    Slope(s, {0, 0, 0}, 4);
    const Vec3 on = Vec3(0, 0, 0) + math::Euler(4, 0, 0) * Vec3(0, 0.05f + 0.05f, 0);
    s.ballObject->transform().SetPosition(on);
    s.body->WakeUp();
    ASSERT_TRUE(s.StepUntilAsleep(kShotLimit));
    EXPECT_LT(glm::length(s.ballObject->transform().position() - on), 0.1f);
}

}  // namespace
