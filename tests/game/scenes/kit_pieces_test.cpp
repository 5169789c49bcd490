// The track kit's pieces with the real ball on them: the ball crosses them without hopping,
// cannot get stuck in them, comes to rest after them, and each piece does what it is for.

#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "game/scenery/cover_fade.h"
#include "tests/game/scenes/kit_stage.h"

namespace kitstage {
namespace {

// A straight fairway three tiles wide and nine long, with `pieces` on it.
std::string Straight(const std::string& pieces) {
    return R"({"par": 3, "tiles": ["#####", "#.H.#", "#...#", "#...#", "#...#", "#...#", "#...#", "#...#", "#...#",
                                   "#.S.#", "#####"], "obstacles": [)" +
           pieces + "]}";
}

TEST(KitPieces, WindmillTunnelLetsAFairShotThrough) {
    // The sails barely turn and stand as an X: the tunnel's middle is clear under the hub.
    KitStage s(Straight(R"({"kind": "windmill", "at": [2.5, 5.5], "facing": "south", "speed": 0.01, "phase": 45})"));
    const Vec3 mill = s.BallAt(2.5f, 5.5f);
    for (float across : {-0.08f, 0.0f, 0.08f})  // anywhere within a ball and a half of the middle
    for (float speed : {2.5f, 3.5f}) {
        SCOPED_TRACE(::testing::Message() << "across " << across << " speed " << speed);
        const KitStage::Roll roll = s.Shoot(s.BallAt(2.5f + across, 8.5f), kNorth, speed);
        EXPECT_TRUE(roll.rested || roll.holed);
        EXPECT_GT(roll.rest.z, mill.z + 0.4f) << "through the mill and out the other side";
        EXPECT_LT(roll.maxLift, 0.01f);
    }
    // Beside the tunnel the mill stops the ball.
    const KitStage::Roll blocked = s.Shoot(s.BallAt(2.5f + 0.32f, 8.5f), kNorth, 2.5f);
    EXPECT_LT(blocked.rest.z, mill.z);
}

TEST(KitPieces, BumperThrowsTheBallBackLivelierThanABorder) {
    KitStage s(Straight(R"({"kind": "bumper", "at": [2.5, 4.5]})"));
    // Straight at the bumper, and at the north border beside it, both at 1.5 m/s; measure
    // the speed coming back a moment after the knock.
    auto rebound = [&](float col, float row) {
        s.body->Sleep();
        s.ball->transform().SetPosition(s.BallAt(col, row));
        s.w.Step(1, engine::Time::fixedDeltaTime);
        s.body->SetVelocity(kNorth * 1.5f);
        s.body->SetAngularVelocity(Vec3(1.5f / s.BallRadius(), 0, 0));
        float fastestBack = 0;
        for (int i = 0; i < 150; ++i) {
            s.w.Step(1, engine::Time::fixedDeltaTime);
            fastestBack = std::max(fastestBack, -s.body->velocity().z);
        }
        return fastestBack;
    };
    const float fromBumper = rebound(2.5f, 5.3f);
    const float fromBorder = rebound(1.5f, 1.9f);
    EXPECT_GT(fromBumper, 0.7f * 1.5f);  // the ball's spin, against the knock, takes the rest
    EXPECT_GT(fromBumper, 1.4f * fromBorder);
    // Knocks off either side, fair and brisk: the ball is thrown along the floor and comes to
    // rest on the play area (in a corner, or on by the cup). A fair knock leaves the floor
    // not at all; a brisk one lifts it a little, the post's grip on the ball's topspin
    // (2 cm at 3 m/s), far below the border's top.
    for (float across : {-0.2f, -0.1f, -0.04f, 0.04f, 0.1f, 0.2f}) {
        for (float speed : {1.5f, 3.0f}) {
            SCOPED_TRACE(::testing::Message() << "across " << across << " speed " << speed);
            const KitStage::Roll knock = s.Shoot(s.BallAt(2.5f + across, 6.5f), kNorth, speed);
            EXPECT_TRUE(knock.rested || knock.holed);
            EXPECT_LT(knock.maxLift, speed < 2 ? 0.001f : 0.03f) << "at " << knock.liftAt.x << ", " << knock.liftAt.z;
            EXPECT_TRUE(s.ball->OnPlayArea());
        }
    }
}

TEST(KitPieces, GateLetsTheBallThroughItsOpeningOnly) {
    KitStage s(Straight(R"({"kind": "gate", "at": [2.5, 5.5], "length": 0.3})"));
    const float gateZ = s.BallAt(2.5f, 5.5f).z;
    // Anywhere within the opening (0.3 tiles, three balls), at a fair and a brisk speed.
    for (float across : {-0.08f, 0.0f, 0.08f}) {
        for (float speed : {2.2f, 3.0f}) {
            SCOPED_TRACE(::testing::Message() << "across " << across << " speed " << speed);
            const KitStage::Roll through = s.Shoot(s.BallAt(2.5f + across, 7.5f), kNorth, speed);
            EXPECT_TRUE(through.rested || through.holed);
            if (!through.holed) {
                EXPECT_GT(through.rest.z, gateZ + 0.3f);
            }
            EXPECT_LT(through.maxLift, 0.01f);
        }
    }
    for (float col : {1.5f, 3.5f}) {
        const KitStage::Roll blocked = s.Shoot(s.BallAt(col, 8.5f), kNorth, 2.5f);
        EXPECT_LT(blocked.rest.z, gateZ) << col;
    }
}

TEST(KitPieces, SliderPushesTheBallAsideWithoutTrappingIt) {
    // A fast slider sweeping the fairway's middle: shots into it at any moment of its swing
    // end at rest on the fairway, never inside the block or through the border.
    KitStage s(Straight(R"({"kind": "slider", "at": [2.5, 5.5], "facing": "north", "length": 1.6, "speed": 120})"));
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        s.w.Step(7 * i + 3, engine::Time::fixedDeltaTime);  // a different moment of the swing
        const KitStage::Roll roll = s.Shoot(s.BallAt(2.5f, 6.6f), kNorth, 1.2f, 20);
        ASSERT_TRUE(roll.rested || roll.holed) << "still moving after 20 s";
        const Vec3 lo = s.BallAt(1.0f, 10.0f), hi = s.BallAt(4.0f, 1.0f);
        EXPECT_GT(roll.rest.x, std::min(lo.x, hi.x));
        EXPECT_LT(roll.rest.x, std::max(lo.x, hi.x));
        EXPECT_NEAR(roll.rest.y, s.BallAt(2.5f, 6.6f).y, 0.01f) << "resting on the fairway";
    }
}

TEST(KitPieces, BarsAndMillsOnOneTrackAllTurn) {
    KitStage s(Straight(R"({"kind": "bar", "at": [2.5, 3.5], "length": 1.6, "speed": 90},
                           {"kind": "bar", "at": [2.5, 6.5], "length": 1.6, "speed": -90},
                           {"kind": "bumper", "at": [1.5, 5.0]})"));
    ASSERT_EQ(s.blueprint.obstacles.size(), 2u);
    std::vector<engine::Quat> before;
    std::vector<engine::Object*> bars;
    engine::Object& root = s.world.tracks.front()->gameObject();
    for (int i = 0; i < root.childCount(); ++i)
        if (root.GetChild(i)->name() == "Obstacle") bars.push_back(root.GetChild(i));
    ASSERT_EQ(bars.size(), 2u);
    for (engine::Object* o : bars) before.push_back(o->transform().rotation());
    s.w.Step(50, engine::Time::fixedDeltaTime);
    for (std::size_t i = 0; i < bars.size(); ++i)
        EXPECT_LT(std::fabs(glm::dot(before[i], bars[i]->transform().rotation())), 0.95f) << i;
}

// Two greens joined by a bridge two tiles long over empty space.
const char* kBridgeTrack = R"({"par": 2, "tiles": [
    "#####", "#.H.#", "#...#", "  =  ", "  =  ", "#...#", "#.S.#", "#####"]})";

bool Inside(const game::trackkit::ColliderShape& box, const Vec3& p) { return box.Contains(p); }

TEST(KitPieces, BallCrossesABridgeWithoutAHop) {
    KitStage s(kBridgeTrack);
    // The lift counts from the near green over both joins to the far green's first tile;
    // the knock on the far border is no seam.
    // Both ways, anywhere across the deck short of its sides, at a fair and a brisk speed.
    const float flat = s.track().origin.y, farGreen = s.BallAt(2.5f, 2.0f).z, nearGreen = s.BallAt(2.5f, 5.7f).z;
    auto joins = [&](const Vec3& p) { return p.z > nearGreen && p.z < farGreen ? flat : flat + 1; };
    for (float across : {-0.3f, -0.15f, 0.0f, 0.15f, 0.3f}) {
        SCOPED_TRACE(across);
        const KitStage::Roll north = s.ShootOver(joins, s.BallAt(2.5f + across, 5.3f), kNorth, 3.2f);  // past the cup
        EXPECT_TRUE(north.rested || north.holed);
        EXPECT_LT(north.maxLift, 0.002f) << "at z " << north.liftAt.z;
        if (!north.holed) {
            EXPECT_GT(north.rest.z, s.BallAt(2.5f, 2.9f).z) << "over the bridge onto the far green";
            EXPECT_NEAR(north.rest.y, s.BallAt(2.5f, 2.5f).y, 0.01f);
        }
        for (float speed : {2.4f, 3.0f}) {
            const KitStage::Roll south = s.ShootOver(joins, s.BallAt(2.5f + across, 2.6f), -kNorth, speed);
            EXPECT_TRUE(south.rested) << speed;
            EXPECT_LT(south.maxLift, 0.002f) << speed << " at z " << south.liftAt.z;
            EXPECT_LT(south.rest.z, s.BallAt(2.5f, 5.1f).z) << speed << ": over the bridge onto the near green";
        }
    }
    // Set down on the deck, the ball stays there.
    const Vec3 deck = s.BallAt(2.5f, 4.0f);
    const KitStage::Roll still = s.Shoot(deck, kNorth, 0.0f, 5);
    EXPECT_TRUE(still.rested);
    EXPECT_LT(glm::length(still.rest - deck), 0.01f);
    // The bridge has no borders: nothing stands beside its deck at ball height.
    const Vec3 side = s.BallAt(2.5f, 4.0f);
    for (const auto& c : s.blueprint.borderColliders)
        for (float dx : {-0.55f, 0.55f}) EXPECT_FALSE(c.Contains(side + Vec3(dx, 0, 0)));
}

TEST(KitPieces, BallRollingOffABridgeLeavesTheTrack) {
    // Off the bridge's side it falls past the platform and out of the track's volume, which
    // sends it back to the start in a course.
    KitStage s(kBridgeTrack);
    const Vec3 from = s.BallAt(2.5f, 4.5f);
    const KitStage::Roll roll = s.Shoot(from, {1, 0, 0.3f}, 1.0f, 3);
    EXPECT_FALSE(roll.holed);
    EXPECT_FALSE(Inside(s.blueprint.leaveVolume, s.ball->transform().position()));
}

// A ledge (level 1) with the start on it, dropping to a lower green (level 0) with the cup.
const char* kDropTrack = R"({"par": 2, "tiles": [
    "#####", "#.H.#", "#...#", "#...#", "#ddd#", "#ddd#", "#.S.#", "#####"],
    "heights": ["00000", "00000", "00000", "00000", "01110", "01110", "01110", "00000"]})";

TEST(KitPieces, BallDropsOffALedgeAndLandsWithoutBouncingAway) {
    KitStage s(kDropTrack);
    const float low = s.track().origin.y, edgeZ = s.BallAt(2.5f, 4.0f).z;
    for (float col : {1.3f, 2.2f, 3.7f})  // by either border and past the cup
    for (float speed : {1.5f, 2.2f, 3.0f}) {  // from just reaching the edge to a brisk shot
        SCOPED_TRACE(::testing::Message() << "col " << col << " speed " << speed);
        // Lift over the lower green once the ball has come down (a fall of one step takes
        // under 0.2 s): what is left is bounce.
        const float landed = edgeZ + 0.2f * speed + 0.1f;
        const KitStage::Roll roll = s.ShootOver([&](const Vec3& p) { return p.z > landed ? low : low + 1; },
                                                s.BallAt(col, 4.5f), kNorth, speed);
        EXPECT_TRUE(roll.rested || roll.holed);
        EXPECT_LT(roll.maxLift, 0.02f) << "at z " << roll.liftAt.z;
        if (!roll.holed) {
            EXPECT_GT(roll.rest.z, edgeZ);
            EXPECT_NEAR(roll.rest.y, low + s.BallRadius(), 0.01f) << "on the lower green";
        }
    }
    // From below, the drop's face is a wall: the ball does not climb it.
    const KitStage::Roll back = s.Shoot(s.BallAt(1.5f, 2.5f), -kNorth, 1.5f);
    EXPECT_TRUE(back.rested);
    EXPECT_LT(back.rest.z, s.BallAt(1.5f, 3.9f).z + 0.001f);
    EXPECT_NEAR(back.rest.y, low + s.BallRadius(), 0.01f);
}

TEST(KitPieces, OnlyALedgeMayStepDown) {
    // The same step without the ledge is an error, as any step between tiles.
    const game::trackkit::CourseResult bad = game::trackkit::ParseCourse(
        OneTrackCourse(R"({"par": 2, "tiles": ["#H#", "#.#", "#.#", "#S#"], "heights": ["000", "000", "010", "010"]})"),
        "c.json");
    ASSERT_FALSE(bad.ok());
    EXPECT_NE(bad.errors[0].reason.find("step between"), std::string::npos);
}

// The floor's height under a world point of the stage's track (its tile's own surface).
float FloorUnder(const KitStage& s, const Vec3& p) {
    const auto& t = s.track();
    const float ts = s.parsed.course->kit.tileSize;
    const float col = (p.x - t.origin.x) / ts + 0.5f * static_cast<float>(t.cols);
    const float row = 0.5f * static_cast<float>(t.rows) - (p.z - t.origin.z) / ts;
    const int c = std::clamp(static_cast<int>(std::floor(col)), 0, t.cols - 1);
    const int r = std::clamp(static_cast<int>(std::floor(row)), 0, t.rows - 1);
    if (!t.PlayableAt(r, c)) return t.origin.y;
    const float u = std::clamp(col - static_cast<float>(c), 0.0f, 1.0f), v = std::clamp(1 - (row - static_cast<float>(r)), 0.0f, 1.0f);
    return t.origin.y + game::trackkit::FloorHeight(t, s.parsed.course->kit, r, c, u, v);
}

// Up a two-tile lane and round a bend to the left: a quarter circle of radius two tiles
// with no inner wall, then west to the cup.
const char* kBendTrack = R"({"par": 3, "tiles": [
    "########", "#H.....#", "#......#", "#####..#", "    #..#", "    #..#", "    #S.#", "    ####"],
    "curves": [{"at": [5, 3], "quadrant": "northeast", "outer": 2, "inner": 0}]})";
// A wide lane round a banked bend of radius four with an inner wall of radius one.
const char* kBankedTrack = R"({"par": 3, "tiles": [
    "#########", "#H......#", "#.......#", "#.......#", "####....#", "    #...#", "    #...#", "    #S..#", "    #####"],
    "curves": [{"at": [4, 5], "quadrant": "northeast", "outer": 4, "inner": 1, "bank": 0.12}]})";

TEST(KitCurves, TheOuterWallTurnsTheBallRoundTheBend) {
    struct Case {
        const char* track;
        float outerLane;  // column of a line up the lane's outer edge
        float before;     // row a little before the bend
    };
    for (const Case& c : {Case{kBendTrack, 6.85f, 4.0f}, Case{kBankedTrack, 7.8f, 5.5f}}) {
        KitStage s(c.track);
        const float bendX = s.BallAt(4.0f, 2.0f).x;  // west of here the ball has come round
        for (float speed : {4.5f, 5.5f, 7.0f}) {
            SCOPED_TRACE(std::string(c.track == kBendTrack ? "flat" : "banked") + " at " + std::to_string(speed));
            // Straight up along the outer wall: it meets the curve at a glance and follows it round.
            const Vec3 from = s.BallAt(c.outerLane, c.before);
            // The lift counts round the bend; the knock on the far end's border is no seam.
            const KitStage::Roll roll = s.ShootOver(
                [&](const Vec3& p) { return p.x > bendX ? FloorUnder(s, p) : FloorUnder(s, p) + 1; }, from, kNorth, speed);
            ASSERT_TRUE(roll.rested || roll.holed) << "still moving";
            EXPECT_LT(roll.maxLift, 0.004f) << "a hop at " << roll.liftAt.x << ", " << roll.liftAt.z;
            if (!roll.holed) {
                EXPECT_LT(roll.rest.x, bendX) << "came round the bend";
                EXPECT_NEAR(roll.rest.y, FloorUnder(s, roll.rest) + s.BallRadius(), 0.01f) << "on the fairway";
            }
        }
    }
}

TEST(KitCurves, TheBankedBendsSeamsCarryTheBallAnywhereAcrossTheLane) {
    // Where the bank eases in from the straight lane and out into the far one, the fine
    // banked floor meets coarse flat tiles, and near the walls it meets the corner the bend
    // covers: a ball crossing there at a putt's pace, near the inner wall, mid-lane or near
    // the outer wall, rolls over without a hop.
    KitStage s(kBankedTrack);
    struct Crossing {
        float col, row;  // where it starts, on the straight lane south of the bend
        Vec3 dir;
        float speed;
    };
    for (const Crossing& c : {Crossing{5.25f, 6.5f, kNorth, 2.5f}, Crossing{6.5f, 6.5f, kNorth, 2.5f},
                              Crossing{7.75f, 6.5f, kNorth, 2.0f}, Crossing{5.25f, 6.5f, Vec3(0.3f, 0, 1), 3.0f},
                              Crossing{7.5f, 6.5f, Vec3(-0.3f, 0, 1), 3.0f}, Crossing{6.5f, 7.5f, kNorth, 3.5f}}) {
        SCOPED_TRACE(::testing::Message() << "from col " << c.col << " row " << c.row << " at " << c.speed);
        const KitStage::Roll roll =
            s.ShootOver([&](const Vec3& p) { return FloorUnder(s, p); }, s.BallAt(c.col, c.row), glm::normalize(c.dir), c.speed);
        EXPECT_TRUE(roll.rested || roll.holed) << "still moving";
        EXPECT_LT(roll.maxLift, 0.004f) << "a hop at " << roll.liftAt.x << ", " << roll.liftAt.z;
    }
}

TEST(KitCurves, TheBallRestsOnABankAndCannotGetBehindTheWalls) {
    KitStage s(kBankedTrack);
    // Put down in the bend's middle, where the bank is steepest across the lane: it stays.
    const Vec3 mid = s.blueprint.origin + s.track().MapToLocal(4.0f + 2.5f * 0.7071f, 5.0f - 2.5f * 0.7071f, 0, 1);
    const Vec3 at(mid.x, FloorUnder(s, mid) + s.BallRadius() + 0.001f, mid.z);
    const KitStage::Roll still = s.Shoot(at, kNorth, 0.01f, 5);
    EXPECT_TRUE(still.rested);
    EXPECT_LT(glm::length(still.rest - at), 0.05f);
    // Hard at the outer wall's middle, and at the inner wall: the ball stays in the lane.
    const game::trackkit::CurveDef& c = s.track().curves[0];
    for (const Vec3 dir : {Vec3(1, 0, 1), Vec3(-1, 0, -1)}) {
        const KitStage::Roll roll = s.Shoot(at, dir, 6.0f);
        float radius = 0, through = 0;
        const Vec3 rel = roll.rest - s.blueprint.origin;
        const float col = rel.x + 0.5f * static_cast<float>(s.track().cols), row = 0.5f * static_cast<float>(s.track().rows) - rel.z;
        if (c.Polar(col, row, radius, through)) {
            EXPECT_GT(radius, c.inner);
            EXPECT_LT(radius, static_cast<float>(c.outer));
        }
        EXPECT_TRUE(roll.rested || roll.holed);
    }
}

// A jump: a ramp up to a lip, a tile-wide gap, the landing green with the cup.
const char* kJumpTrack = R"({"par": 2, "tiles": [
    "#####", "#.H.#", "#...#", "#...#", "#___#", "#^^^#", "#...#", "#...#", "#.S.#", "#####"]})";

TEST(KitJump, ABriskBallClearsTheGapAndLandsOnTheGreen) {
    KitStage s(kJumpTrack);
    const float landingZ = s.BallAt(2.5f, 4.0f).z;
    // Across the ramp, by either border and past the cup: what is left after landing is the
    // green's to stop.
    for (float col : {1.3f, 1.6f, 3.4f, 3.7f})
    for (float speed : {5.0f, 5.7f, 6.5f}) {
        SCOPED_TRACE(::testing::Message() << "col " << col << " speed " << speed);
        const KitStage::Roll roll = s.Shoot(s.BallAt(col, 7.5f), kNorth, speed);
        ASSERT_TRUE(roll.rested || roll.holed) << roll.rest.x << " " << roll.rest.y << " " << roll.rest.z;
        if (!roll.holed) {
            EXPECT_GT(roll.rest.z, landingZ) << "landed beyond the gap";
            EXPECT_NEAR(roll.rest.y, s.track().origin.y + s.BallRadius(), 0.01f) << "at rest on the landing green";
        }
    }
}

TEST(KitJump, AShortBallRollsBackOrFallsIntoTheGap) {
    KitStage s(kJumpTrack);
    // Too slow to reach the lip: back down the ramp (or dying on its foot), short of the lip.
    for (float speed : {1.5f, 2.5f}) {
        const KitStage::Roll back = s.Shoot(s.BallAt(1.6f, 7.5f), kNorth, speed);
        EXPECT_TRUE(back.rested) << speed;
        EXPECT_LT(back.rest.z, s.BallAt(2.5f, 5.5f).z) << speed;
    }
    // Over the lip but short of the landing: down the chasm and out of the track's volume.
    const KitStage::Roll fall = s.Shoot(s.BallAt(1.6f, 7.5f), kNorth, 3.5f, 4);
    EXPECT_FALSE(fall.holed);
    EXPECT_FALSE(Inside(s.blueprint.leaveVolume, s.ball->transform().position()));
}

// Into a three-tile tunnel and out the other side.
const char* kTunnelTrack = R"({"par": 2, "tiles": [
    "#####", "#.H.#", "#...#", "##n##", "##n##", "##n##", "#...#", "#.S.#", "#####"]})";

TEST(KitTunnel, TheBallRollsThroughAndTheRoofGivesWayToTheView) {
    KitStage s(kTunnelTrack);
    // Anywhere across the tunnel, in and out of both mouths.
    for (float across : {-0.25f, -0.05f, 0.0f, 0.25f}) {
        SCOPED_TRACE(across);
        const KitStage::Roll north = s.Shoot(s.BallAt(2.5f + across, 7.5f), kNorth, 3.2f);  // past the cup
        EXPECT_TRUE(north.rested || north.holed);
        EXPECT_LT(north.maxLift, 0.002f) << "at z " << north.liftAt.z;
        if (!north.holed) {
            EXPECT_GT(north.rest.z, s.BallAt(2.5f, 2.9f).z) << "out of the far mouth";
        }
        const KitStage::Roll south = s.Shoot(s.BallAt(2.5f + across, 2.5f), -kNorth, 2.5f);
        EXPECT_TRUE(south.rested);
        EXPECT_LT(south.maxLift, 0.002f) << "at z " << south.liftAt.z;
        EXPECT_LT(south.rest.z, s.BallAt(2.5f, 6.1f).z) << "out of the near mouth";
    }
    // The roof covers the tunnel's three tiles, clear of a ball inside.
    std::vector<CoverFade::Box> areas;
    for (const auto& a : s.blueprint.roofAreas) areas.push_back({a.center - a.halfExtents, a.center + a.halfExtents});
    ASSERT_EQ(areas.size(), 3u);
    for (const auto& roof : s.blueprint.roofColliders)
        EXPECT_GT(roof.center.y - roof.halfExtents.y, s.track().origin.y + 3 * s.BallRadius());
    // Faded while the ball is inside or behind it as the camera sees it; not otherwise.
    const Vec3 inside = s.BallAt(2.5f, 4.5f), before = s.BallAt(2.5f, 7.5f), beyond = s.BallAt(2.5f, 1.5f);
    struct Case {
        Vec3 eye, ball;
        bool hides;
    };
    const Case cases[] = {
        {before + Vec3(0, 1.5f, -1.5f), inside, true},    // camera behind the ball, ball in the tunnel
        {inside + Vec3(0, 3, 0), inside, true},           // straight above it
        {before + Vec3(0, 0.8f, -1.5f), before, false},   // in the open, seen from behind
        {before + Vec3(0, 0.4f, -0.5f), beyond, true},    // the tunnel between camera and ball
        {beyond + Vec3(0, 1.5f, 1.5f), beyond, false},    // past it, looking back away from it
    };
    for (const Case& c : cases) EXPECT_EQ(CoverFade::Hides(areas, c.eye, c.ball), c.hides) << c.eye.z << " " << c.ball.z;
}

// The cup on a long fairway with room behind it, so nothing but the cup decides.
const char* kCupTrack = R"({"par": 2, "tiles": [
    "#####", "#...#", "#...#", "#.H.#", "#...#", "#...#", "#...#", "#.S.#", "#####"]})";

TEST(KitCup, FairPuttsDropFastBallsSkipOrLipOut) {
    KitStage s(kCupTrack);
    const float holeRadius = s.parsed.course->kit.holeRadius;
    struct Row {
        float offset;  // of the ball's line from the cup's centre, in hole radii
        float speed;   // m/s as the ball reaches the rim, rolling straight on
        bool drops;
    };
    const Row rows[] = {
        {0.0f, 0.4f, true},   // dying at the hole
        {0.0f, 1.0f, true},   // a fair putt
        {0.0f, 1.6f, true},   // firm, dead centre
        {0.0f, 2.0f, true},
        {0.0f, 2.5f, false},  // much faster than a fair putt: skips over
        {0.0f, 3.0f, false},
        {0.0f, 4.0f, false},
        {0.5f, 0.4f, true},
        {0.5f, 1.3f, true},
        {0.5f, 2.0f, false},  // a little off and brisk: lips out
        {0.5f, 3.0f, false},
        {0.8f, 0.4f, true},   // slow, near the rim: drops in
        {0.8f, 1.0f, true},
        {0.8f, 1.3f, false},  // near the rim and faster: lips out
        {0.8f, 2.0f, false},
        {1.2f, 0.4f, false},  // its centre never over the cup
        {1.2f, 1.0f, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("offset " + std::to_string(row.offset) + " speed " + std::to_string(row.speed));
        // From just short of the rim, so the speed is the speed at the cup.
        const Vec3 from = s.BallAt(2.5f + row.offset * holeRadius, 3.5f + holeRadius + s.BallRadius() + 0.01f);
        const KitStage::Roll roll = s.Shoot(from, kNorth, row.speed, 8);
        EXPECT_EQ(roll.holed, row.drops);
        if (!row.drops) {
            EXPECT_GT(roll.minY, s.BallAt(2.5f, 3.5f).y - s.BallRadius()) << "never fell into the cup";
        }
    }
}

// A ball at rest on the lip, its centre over the opening, topples in (a resumed game puts the
// ball down where it was saved); one whose centre is beside the opening stays. At angles
// that meet the rim's segments at their joints and in between.
TEST(KitCup, ABallSetDownOverTheOpeningDropsInOneBesideItStays) {
    KitStage s(kCupTrack);
    const float holeRadius = s.parsed.course->kit.holeRadius;
    const Vec3 centre = s.BallAt(2.5f, 3.5f);
    struct Row {
        float offset;  // of the ball's centre from the cup's, in hole radii
        float degrees;
        bool drops;
    };
    const Row rows[] = {
        {0.5f, 0, true},   {0.9f, 17, true},   {0.95f, 45, true}, {0.98f, 0, true},
        {0.98f, 30, true}, {0.98f, 100, true}, {1.05f, 0, false}, {1.05f, 62, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("offset " + std::to_string(row.offset) + " at " + std::to_string(row.degrees) + " degrees");
        const float a = row.degrees * engine::math::kDeg2Rad;
        const Vec3 at = centre + Vec3(std::cos(a), 0, std::sin(a)) * (row.offset * holeRadius);
        const KitStage::Roll roll = s.Shoot(at, kNorth, 0.0f, 5);
        EXPECT_EQ(roll.holed, row.drops) << "ends " << glm::length(Vec3(roll.rest.x - centre.x, 0, roll.rest.z - centre.z))
                                         << " from the cup's centre";
        if (!row.drops) {
            EXPECT_TRUE(roll.rested);
        }
    }
}

// Putts that die at the near lip, along the middle and ever nearer the rim, a little harder
// each time: each one stops short or drops in, none comes to rest over the opening.
TEST(KitCup, PuttsDyingAtTheLipStopShortOrDropNoneRestsOverTheOpening) {
    KitStage s(kCupTrack);
    const float holeRadius = s.parsed.course->kit.holeRadius;
    const Vec3 centre = s.BallAt(2.5f, 3.5f);
    for (float offset : {0.0f, 0.5f, 0.8f, 0.95f}) {
        int dropped = 0, stoppedShort = 0;
        for (int i = 0; i <= 44; ++i) {
            const float speed = 0.40f + 0.005f * static_cast<float>(i);
            SCOPED_TRACE("offset " + std::to_string(offset) + " speed " + std::to_string(speed));
            const KitStage::Roll roll = s.Shoot(centre + Vec3(offset * holeRadius, 0, -0.3f), kNorth, speed, 5);
            if (roll.holed) {
                ++dropped;
                continue;
            }
            ++stoppedShort;
            EXPECT_TRUE(roll.rested);
            // Between its corners the rim's polygon runs up to half a percent inside the radius.
            EXPECT_GT(glm::length(Vec3(roll.rest.x - centre.x, 0, roll.rest.z - centre.z)), 0.99f * holeRadius)
                << "at rest over the opening";
        }
        EXPECT_GT(dropped, 0) << offset;
        EXPECT_GT(stoppedShort, 0) << offset;
    }
}

}  // namespace
}  // namespace kitstage
