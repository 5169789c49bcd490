// The shadow map's split into casters that stand still and casters that move.

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/shadow_cache.h"

using engine::Bounds;
using engine::ShadowCaster;
using engine::ShadowCasterCache;
using engine::ShadowPlan;
using engine::TexelRect;
using engine::Vec3;

namespace {

constexpr int kResolution = 100;  // over 20 m: 5 texels a metre

// A caster is a key and a box. The key stands for the caster's state: the same key in the next
// pass means it has not moved.
ShadowCaster Track() { return {1, {Vec3(-8, 0, -8), Vec3(8, 1, 8)}}; }
// The steps below pair each x with one key (0 with 11, 1 with 12, and so on), because a ball at a
// new place under an old key would pass for one at rest.
ShadowCaster BallAt(float x, std::uint64_t key) { return {key, {Vec3(x - 0.1f, 0, -0.1f), Vec3(x + 0.1f, 0.2f, 0.1f)}}; }

}  // namespace

TEST(ShadowCasterCache, DrawsAgainOnlyWhatMovedAndWhereItWas) {
    const engine::Mat4 light = glm::ortho(-10.0f, 10.0f, -10.0f, 10.0f, -10.0f, 10.0f);
    // The same 100 texels now cover 24 m instead of 20, so nothing drawn under the first light
    // lines up any more.
    const engine::Mat4 otherLight = glm::ortho(-12.0f, 12.0f, -12.0f, 12.0f, -10.0f, 10.0f);
    // Both windmill states have the same box and differ only in their key, so turning on the spot
    // has to be noticed by the key and not by the bounds.
    const ShadowCaster windmill0{20, {Vec3(4, 0, 4), Vec3(6, 3, 5)}}, windmill1{21, windmill0.bounds};
    auto at = [](const engine::Mat4& l, const ShadowCaster& c) { return ShadowCasterCache::Footprint(l, kResolution, c.bounds); };
    const TexelRect whole{0, 0, kResolution, kResolution}, none{};
    struct Step {
        const char* what;
        engine::Mat4 light;
        std::vector<ShadowCaster> casters;
        // What the plan should say: leave the live map alone, draw the still casters into a map of
        // their own, and start the live map from that still map.
        bool keep, bake, fromStatic;
        // The part of the live map to copy back from the still one: where the moving casters stood
        // in the pass before. It is compared only when the plan starts from the still map.
        TexelRect restore;
        std::size_t statics, dynamics;
    };
    // These steps are one continuous run. A still set must be seen twice before it gets its own
    // map: in the second step the track is first known to be still, and in the third the map is
    // made. From then on only the ball's previous footprint needs restoring.
    const Step steps[] = {
        {"first pass: nothing is known to stand still", light, {Track(), BallAt(0, 11)}, false, false, false, none, 0, 2},
        {"the ball moves: the track is still, not yet worth a map of its own", light, {Track(), BallAt(1, 12)},
         false, false, false, none, 1, 1},
        {"the same still set again: it gets its own map; the live one needs it only where the ball was", light,
         {Track(), BallAt(2, 13)}, false, true, true, at(light, BallAt(1, 12)), 1, 1},
        {"rolling on", light, {Track(), BallAt(3, 14)}, false, false, true, at(light, BallAt(2, 13)), 1, 1},
        {"the ball rests (in any order): the map holds it already", light, {BallAt(3, 14), Track()},
         true, false, false, none, 2, 0},
        {"resting on", light, {Track(), BallAt(3, 14)}, true, false, false, none, 2, 0},
        {"a windmill turns by the resting ball: a still map with the ball, the live one copied whole", light,
         {Track(), BallAt(3, 14), windmill0}, false, true, true, whole, 2, 1},
        {"turning on", light, {Track(), BallAt(3, 14), windmill1}, false, false, true, at(light, windmill0), 2, 1},
        {"the ball is struck: the track's map is gone, so from scratch", light, {Track(), BallAt(2, 13)},
         false, false, false, none, 1, 1},
        {"the light moves: from scratch", otherLight, {Track(), BallAt(1, 12)}, false, false, false, none, 1, 1},
        {"a still map for the new light", otherLight, {Track(), BallAt(0, 11)}, false, true, true,
         at(otherLight, BallAt(1, 12)), 1, 1},
    };
    // One cache serves all steps, since each plan depends on the passes before it. Adding or
    // moving a step changes what the following ones should expect.
    ShadowCasterCache cache;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const ShadowPlan plan = cache.Next(step.light, kResolution, step.casters);
        EXPECT_EQ(plan.keep, step.keep);
        EXPECT_EQ(plan.bakeStatic, step.bake);
        EXPECT_EQ(plan.fromStatic, step.fromStatic);
        if (step.fromStatic) {
            EXPECT_EQ(plan.restore, step.restore);
        }
        EXPECT_EQ(plan.statics.size(), step.statics);
        EXPECT_EQ(plan.dynamics.size(), step.dynamics);
    }
}

TEST(ShadowCasterCache, AFootprintCoversTheBoxAndStaysOnTheMap) {
    const engine::Mat4 light = glm::ortho(-10.0f, 10.0f, -10.0f, 10.0f, -10.0f, 10.0f);
    // 2 m..3 m is texels 60..65; one texel more each side.
    EXPECT_EQ(ShadowCasterCache::Footprint(light, kResolution, {Vec3(2, 0, 0), Vec3(3, 1, 1)}), (TexelRect{59, 49, 66, 56}));
    // A box wider than the light's view is cut to the map instead of giving negative texels.
    EXPECT_EQ(ShadowCasterCache::Footprint(light, kResolution, {Vec3(-30, -30, 0), Vec3(30, 30, 1)}),
              (TexelRect{0, 0, kResolution, kResolution}));
    // At 40 m the box would start at texel 300. It must come out empty, not as a sliver pressed
    // against the edge.
    EXPECT_TRUE(ShadowCasterCache::Footprint(light, kResolution, {Vec3(40, 0, 0), Vec3(41, 1, 1)}).empty());
}
