// The turntable, with the real ball on the real course build: a ball rolls onto it without a
// hop, rests in a pocket while it pauses, is carried round when it turns, and leaves through
// the side its pocket faces; put down anywhere on it, a ball never ends up stuck.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/object.h"
#include "game/scenery/turn_and_pause.h"
#include "tests/game/scenes/kit_stage.h"

namespace kitstage {
namespace {

const Vec3 kWest{-1, 0, 0};

// A lane from the south onto the turntable, a lane from it west to the cup. It rests 3 s,
// then turns a quarter in 1 s, so the pocket facing the south lane comes to face west.
const char* kTurntableTrack = R"({"par": 2, "tiles": [
    "######", "#H..##", "###.##", "###.##", "###S##", "######"],
    "obstacles": [{"kind": "turntable", "at": [3.5, 1.5], "speed": 90, "turn": 90, "pause": 3}]})";

TurnAndPause* Table() {
    auto tables = engine::Object::FindObjectsOfType<TurnAndPause>();
    return tables.empty() ? nullptr : tables.front();
}

// Steps until the ball sleeps or `seconds` pass; true when it slept.
bool RunUntilAsleep(KitStage& s, float seconds) {
    for (float t = 0; t < seconds; t += engine::Time::fixedDeltaTime) {
        s.w.Step(1, engine::Time::fixedDeltaTime);
        if (s.body->IsSleeping()) return true;
    }
    return false;
}

float AngleAbout(const Vec3& centre, const Vec3& p) { return std::atan2(p.x - centre.x, p.z - centre.z) * engine::math::kRad2Deg; }

TEST(KitTurntable, TheBallRidesInAPocketRoundAQuarterTurnAndLeavesTheOtherWay) {
    KitStage s(kTurntableTrack);
    TurnAndPause* table = Table();
    ASSERT_NE(table, nullptr);
    const Vec3 centre = s.BallAt(3.5f, 1.5f);

    // Up the lane at a brisk putt: over the seam onto the disc without a hop, into the
    // pocket facing the lane, and at rest there before the pause ends.
    const KitStage::Roll in = s.Shoot(s.BallAt(3.5f, 3.5f), kNorth, 1.6f, 2.8f);
    ASSERT_TRUE(in.rested) << "still rolling at " << in.rest.x << ", " << in.rest.z;
    EXPECT_LT(in.maxLift, 0.002f) << "hop at " << in.liftAt.x << ", " << in.liftAt.z;
    EXPECT_LT(glm::length(in.rest - centre), 0.46f) << "not on the disc";
    ASSERT_FALSE(table->schedule.TurningAt(table->Elapsed())) << "the test wants the ball in before the turn";
    const float before = AngleAbout(centre, in.rest);

    // It stays asleep through the rest of the pause, is woken and carried by the turn, and
    // falls asleep again in the pocket once the disc rests.
    for (;;) {
        s.w.Step(1, engine::Time::fixedDeltaTime);
        if (table->schedule.TurningAt(table->Elapsed())) break;
        ASSERT_TRUE(s.body->IsSleeping()) << "woken during the pause";
    }
    s.w.Step(2, engine::Time::fixedDeltaTime);
    EXPECT_FALSE(s.body->IsSleeping()) << "left behind by the turn";
    ASSERT_TRUE(RunUntilAsleep(s, table->schedule.TurnSeconds() + 2.0f)) << "no rest after the turn";
    const Vec3 carried = s.ball->transform().position();
    EXPECT_LT(glm::length(carried - centre), 0.46f) << "thrown off the disc";
    EXPECT_NEAR(std::remainder(AngleAbout(centre, carried) - before, 360.0f), 90.0f, 30.0f);
    EXPECT_NEAR(carried.y, centre.y, 0.005f);

    // The pocket now faces west: a putt that way rolls out, down the lane to the cup.
    EXPECT_FALSE(table->schedule.TurningAt(table->Elapsed()));
    const KitStage::Roll out = s.Shoot(carried, kWest, 1.8f, 4.0f);
    EXPECT_TRUE(out.holed) << "rests at " << out.rest.x << ", " << out.rest.z;
    EXPECT_LT(out.maxLift, 0.002f) << "hop at " << out.liftAt.x << ", " << out.liftAt.z;
}

// A turntable at the crossing of four lanes, resting long enough for every shot.
const char* kCrossingTrack = R"({"par": 2, "tiles": [
    "#######", "###.###", "###.###", "#H....#", "###.###", "###S###", "#######"],
    "obstacles": [{"kind": "turntable", "at": [3.5, 3.5], "speed": 90, "turn": 90, "pause": 10}]})";

TEST(KitTurntable, TheBallCrossesTheDiscsSeamWithoutAHopFromEverySideAndSpot) {
    KitStage s(kCrossingTrack);
    TurnAndPause* table = Table();
    ASSERT_NE(table, nullptr);
    const Vec3 centre = s.BallAt(3.5f, 3.5f);
    const float flat = s.track().origin.y;
    // Only the seam's band counts, and only while the ball still rolls the way it was shot:
    // what it does after a border sends it back is another crossing's business.
    Vec3 shotWay{0, 0, 0};
    auto seamFloor = [&](const Vec3& p) {
        const float fromCentre = glm::length(Vec3(p.x - centre.x, 0, p.z - centre.z));
        const bool onSeam = fromCentre > 0.3f && fromCentre < 0.7f;
        return onSeam && glm::dot(s.body->velocity(), shotWay) > 0 ? flat : 1e9f;
    };
    const Vec3 sides[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};
    for (const Vec3& side : sides) {
        const Vec3 across = glm::cross(Vec3(0, 1, 0), side);
        for (float offset : {-0.1f, -0.05f, 0.0f, 0.03f, 0.07f}) {
            for (float speed : {0.9f, 1.8f}) {
                // Out of the pocket facing the lane, and in from the lane across the disc.
                for (bool leaving : {true, false}) {
                    SCOPED_TRACE(::testing::Message() << "side " << side.x << "," << side.z << " offset " << offset
                                                      << " speed " << speed << (leaving ? " leaving" : " arriving"));
                    table->SetElapsed(0);
                    shotWay = leaving ? side : -side;
                    const Vec3 from = centre + side * (leaving ? 0.2f : 1.6f) + across * offset;
                    const KitStage::Roll r = s.ShootOver(seamFloor, from, shotWay, speed, 2.5f);
                    EXPECT_LT(r.maxLift, 0.001f) << "hop at " << r.liftAt.x << ", " << r.liftAt.z;
                }
            }
        }
    }
}

TEST(KitTurntable, ABallPutDownAnywhereOnItComesToRestOnTheTrack) {
    KitStage s(kTurntableTrack);
    TurnAndPause* table = Table();
    ASSERT_NE(table, nullptr);
    const Vec3 centre = s.BallAt(3.5f, 1.5f);
    // Just before a turn, in each pocket near the hub, midway and at the rim, in the middle
    // and touching either vane: through the turn and after it each ball settles on the
    // play area (in a pocket, or swept out into a lane), on the floor's level, within the
    // turn and two seconds. (At rest the vanes point to the corners, so the pockets'
    // middles lie at 0, 90, 180 and 270 degrees.)
    for (float radius : {0.15f, 0.28f, 0.4f}) {
        const float touching = 45.0f - std::asin(0.075f / radius) * engine::math::kRad2Deg;
        for (int k = 0; k < 12; ++k) {
            const float degrees = 90.0f * static_cast<float>(k / 3) + touching * static_cast<float>(k % 3 - 1);
            const float a = degrees * engine::math::kDeg2Rad;
            const Vec3 at = centre + Vec3(radius * std::sin(a), 0, radius * std::cos(a));
            SCOPED_TRACE(::testing::Message() << "radius " << radius << " angle " << degrees);
            table->SetElapsed(table->schedule.pause - 0.2f);
            s.body->Sleep();
            s.ball->transform().SetPosition(at);
            s.w.Step(1, engine::Time::fixedDeltaTime);
            const bool rested = RunUntilAsleep(s, 0.2f + table->schedule.TurnSeconds() + 2.0f);
            const Vec3 p = s.ball->transform().position();
            EXPECT_TRUE(rested) << "still moving at " << p.x << ", " << p.z;
            EXPECT_TRUE(s.ball->OnPlayArea()) << "off the play area at " << p.x << ", " << p.z;
            EXPECT_NEAR(p.y, centre.y, 0.01f) << "not down on the floor";
        }
    }
}

}  // namespace
}  // namespace kitstage
