#pragma once
// Which shadow casters the sun's shadow map must draw this frame.
//
// Most of a course stands still while the ball rolls: the casters that were already in
// place on the last pass are drawn once into a static map, and each frame the live map
// is made from it by copying back only the texels the moving casters covered last time,
// then drawing the moving casters. The live map is then the same, depth for depth, as
// one drawn from scratch: a depth test keeps the nearest of both sets either way.
//
// The split only pays while the light and the still casters stay: after any change to
// them the first pass draws everything straight into the live map, and the static map is
// drawn only when the next pass finds the same still set again (a camera-dependent fit
// that moves every frame never pays for a static map).

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace engine {

/// Texels [x0, x1) x [y0, y1) of a square map; empty when x1 <= x0 or y1 <= y0.
struct TexelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    void Grow(const TexelRect& other);
    bool operator==(const TexelRect&) const = default;
};

struct ShadowCaster {
    std::uint64_t key = 0;  // the same mesh (and revision) at the same place gives the same key
    Bounds bounds;          // world box
};

struct ShadowPlan {
    bool keep = false;         // the live map already holds exactly these casters
    bool bakeStatic = false;   // first draw `statics` into the (cleared) static map
    bool fromStatic = false;   // start the live map with `restore` copied from the static map
    TexelRect restore;         // (otherwise clear it and draw `statics` into it too)
    std::vector<std::size_t> statics, dynamics;  // indices into the casters given
};

class ShadowCasterCache {
public:
    /// The plan for drawing `casters` (those inside the light's volume) with the light
    /// `lightViewProj` into a `resolution`-square map.
    ShadowPlan Next(const Mat4& lightViewProj, int resolution, std::span<const ShadowCaster> casters);
    /// Forget both maps' contents (they were lost or reallocated).
    void Reset();

    /// The texels a world box can cover in the map.
    static TexelRect Footprint(const Mat4& lightViewProj, int resolution, const Bounds& box);

private:
    std::unordered_map<std::uint64_t, int> ages_;  // passes in a row each key was seen
    std::uint64_t liveHash_ = 0;     // every caster the live map holds
    std::uint64_t liveStatic_ = 0;   // its still part, exact outside `dirty_`
    std::uint64_t staticMap_ = 0;    // what the static map holds
    std::uint64_t lastStatic_ = 0;   // the still set of the previous pass
    TexelRect dirty_;                // where the live map's moving casters were drawn
};

}  // namespace engine
