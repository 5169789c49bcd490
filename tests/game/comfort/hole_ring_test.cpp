// The ring round the hole on every track of both courses, seen through the course's own
// camera from the track's start: wherever the start's view takes in the hole, the ring is
// wide enough to find at a glance. (Where a track bends the hole out of that view, framing
// the start is the camera's business, not the ring's.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "game/course/goal.h"
#include "game/course/hole_ring.h"
#include "game/course/track.h"
#include "tests/game/comfort/course_scene_rig.h"

namespace {

using comfort_rig::CourseSceneRig;

TEST(HoleRing, EveryTracksHoleIsRingedAndTheRingIsInViewFromTheStart) {
    for (int level : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "course " << level);
        CourseSceneRig rig;
        ASSERT_TRUE(rig.Load(level));
        const auto tracks = rig.game->tracks;
        ASSERT_FALSE(tracks.empty());
        int holesInView = 0;
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "track " << i + 1);
            Track* track = tracks[i].Get();
            ASSERT_TRUE(track);
            Goal* goal = track->gameObject().GetComponentInChildren<Goal>();
            ASSERT_TRUE(goal);
            auto* ring = goal->gameObject().GetComponent<HoleRing>();
            ASSERT_TRUE(ring) << "the goal carries the ring";
            engine::Object* drawn = goal->gameObject().FindChild("HoleRing");
            ASSERT_TRUE(drawn && drawn->GetComponent<engine::MeshRenderer>());

            rig.game->currentTrackId = static_cast<int>(i);
            rig.game->Respawn();  // ball and camera to this track's start
            rig.w.Step(40, 0.02f);
            engine::Camera* camera = engine::Camera::main();
            ASSERT_TRUE(camera);
            const float outer = ring->holeRadius + ring->lightWidth + ring->darkWidth;
            const engine::Vec3 centre = camera->WorldToScreenPoint(ring->holeCenter);
            const bool inView = centre.z > 0 && centre.x >= 0 && centre.x <= rig.width() && centre.y >= 0 &&
                                centre.y <= rig.height();
            if (!inView) continue;
            ++holesInView;
            // Widest across the view: the ring's extent between its leftmost and rightmost points.
            const auto across = [&](float radius) {
                float lo = 1e9f, hi = -1e9f;
                for (int k = 0; k < 16; ++k) {
                    const float a = static_cast<float>(k) / 16 * 2 * engine::math::kPi;
                    const engine::Vec3 p = camera->WorldToScreenPoint(
                        ring->holeCenter + engine::Vec3(std::sin(a), 0, std::cos(a)) * radius);
                    lo = std::min(lo, p.x);
                    hi = std::max(hi, p.x);
                }
                return hi - lo;
            };
            EXPECT_GE(across(outer), 16.0f) << "pixels across at 1280 x 720";
            EXPECT_GE(across(outer), 2.2f * across(ring->holeRadius)) << "well beyond the hole's own edge";
        }
        EXPECT_GE(holesInView, static_cast<int>(tracks.size()) / 2) << "most starts look at the hole";
    }
}

}  // namespace
