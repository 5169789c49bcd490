// The start view worked out on bare geometry: what it shows, and that the ball and the marks
// land inside the part of the screen the interface leaves free, on wide and upright screens.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/camera.h"
#include "game/camera/start_view.h"

namespace {

using engine::Vec3;
using startview::Frame;
using startview::Query;
using startview::View;

// The vertical field of view the course camera draws on a screen of `aspect`.
float CourseFieldOfView(float aspect) {
    engine::Camera camera;
    camera.SetFieldOfView(55);
    camera.narrowScreenAspect = 16.0f / 9.0f;
    return camera.EffectiveFieldOfView(aspect);
}

bool Inside(const View& v, const Query& q, const Vec3& p, std::string& where) {
    const Vec3 s = startview::Project(v, q.ball, p, q.fieldOfView, q.aspect);
    where = "(" + std::to_string(s.x) + ", " + std::to_string(s.y) + ", depth " + std::to_string(s.z) + ")";
    return s.z > 0 && q.safe.Contains({s.x, s.y});
}

TEST(StartView, TheBallAndTheHoleShowInsideTheFreePartOfWideAndUprightScreens) {
    struct Case {
        Vec3 hole;  // the ball lies at the origin
        float aspect;
    } const cases[] = {
        {{0, 0, 2}, 16.0f / 9.0f},      {{0, 0, 5}, 16.0f / 9.0f},  {{0, 0, 12}, 16.0f / 9.0f},
        {{3, 0.3f, 6}, 16.0f / 9.0f},   {{-2, 0, -4}, 16.0f / 9.0f},  // behind the start's facing
        {{0, 0, 2}, 1080.0f / 2340.0f}, {{0, 0, 5}, 1080.0f / 2340.0f}, {{0, 0, 12}, 1080.0f / 2340.0f},
        {{3, 0.3f, 6}, 1080.0f / 2340.0f}, {{0, 0, 7}, 2340.0f / 1080.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("hole (" + std::to_string(c.hole.x) + ", " + std::to_string(c.hole.z) + ") aspect " +
                     std::to_string(c.aspect));
        Query q;
        q.ball = {0, 0.05f, 0};
        q.sight = startview::WhatToShow(q.ball, c.hole, 0.55f, {}, [](Vec3, Vec3) { return true; });
        q.aspect = c.aspect;
        q.fieldOfView = CourseFieldOfView(c.aspect);
        q.safe = startview::SafeAreaFor(c.aspect);
        const View v = Frame(q);
        EXPECT_TRUE(v.fits);
        std::string where;
        for (const Vec3& p : {q.ball, c.hole, c.hole + Vec3(0, 0.55f, 0)})
            EXPECT_TRUE(Inside(v, q, p, where)) << "point (" << p.x << ", " << p.y << ", " << p.z << ") at " << where;
        // The view turns to the hole and keeps to the camera's own freedom.
        EXPECT_NEAR(v.yaw, std::atan2(c.hole.x, c.hole.z) * engine::math::kRad2Deg, 0.01f);
        EXPECT_GE(v.Pitch(), q.ranges.minPitch);
        EXPECT_LE(v.Pitch(), q.ranges.maxPitch);
        EXPECT_GE(v.distance, q.ranges.minDistance);
        EXPECT_LE(v.distance, q.ranges.maxDistance);
    }
}

TEST(StartView, AWallCloseBehindTheBallKeepsTheCameraInFrontOfIt) {
    Query q;
    q.ball = {0, 0.05f, 0};
    q.sight.marks = {{0, 0, 6}, {0, 0.55f, 6}};
    q.sight.aim = {0, 0, 6};
    // Free for 1.5 m at a low look, more the steeper it looks down (over the wall's top).
    q.room = [](float, float elevation) { return elevation < 40 ? 1.5f : 10.0f; };
    const View v = Frame(q);
    ASSERT_TRUE(v.fits);
    EXPECT_TRUE(v.distance <= 1.5f + 1e-4f || v.elevation >= 40) << v.distance << " m at " << v.elevation;
}

TEST(StartView, WithTheHoleOutOfSightItShowsTheWayAsFarAsTheBallSeesIt) {
    const Vec3 ball{0, 0.05f, 0};
    const Vec3 hole{4, 0, 5};
    // A dog leg: up the first leg to its turn, then right to the hole; the corner's wall
    // hides the hole and the point past the turn from the start.
    const std::vector<Vec3> way = {{0, 0.1f, 0}, {0, 0.1f, 5}, {4, 0.1f, 5}};
    auto cornerWall = [](Vec3 from, Vec3 to) { return std::abs(to.x - from.x) < 0.5f; };
    const startview::Sight hidden = startview::WhatToShow(ball, hole, 0.55f, way, cornerWall);
    EXPECT_FALSE(hidden.hole);
    ASSERT_EQ(hidden.marks.size(), 1u);
    EXPECT_EQ(hidden.marks[0], way[1]) << "the first leg's end, not the start itself";
    EXPECT_EQ(hidden.aim, way[1]);

    const startview::Sight seen = startview::WhatToShow(ball, hole, 0.55f, way, [](Vec3, Vec3) { return true; });
    EXPECT_TRUE(seen.hole);
    ASSERT_EQ(seen.marks.size(), 2u);
    EXPECT_EQ(seen.marks[1], hole + Vec3(0, 0.55f, 0)) << "the flag's top shows too";

    // Behind a gate on the first leg the turn is still what the view shows.
    const startview::Sight blocked = startview::WhatToShow(ball, hole, 0.55f, way, [](Vec3, Vec3) { return false; });
    ASSERT_EQ(blocked.marks.size(), 1u);
    EXPECT_EQ(blocked.marks[0], way[1]);
}

}  // namespace
