#include "engine/render/shadow_cache.h"

#include <algorithm>
#include <cmath>

#include "engine/render/frame_hash.h"

namespace engine {

void TexelRect::Grow(const TexelRect& o) {
    if (o.empty()) return;
    if (empty()) {
        *this = o;
        return;
    }
    x0 = std::min(x0, o.x0);
    y0 = std::min(y0, o.y0);
    x1 = std::max(x1, o.x1);
    y1 = std::max(y1, o.y1);
}

TexelRect ShadowCasterCache::Footprint(const Mat4& lightViewProj, int resolution, const Bounds& box) {
    Vec2 lo(math::kInfinity), hi(-math::kInfinity);
    for (int i = 0; i < 8; ++i) {
        const Vec4 p = lightViewProj * Vec4((i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                                            (i & 4) ? box.max.z : box.min.z, 1.0f);
        const Vec2 ndc = Vec2(p) / p.w;
        lo = glm::min(lo, ndc);
        hi = glm::max(hi, ndc);
    }
    // A texel is covered when its centre is inside a triangle, and the triangles lie
    // inside the box's outline; one texel more on each side takes any rounding.
    const float res = static_cast<float>(resolution);
    auto texel = [&](float ndc) { return (ndc * 0.5f + 0.5f) * res; };
    auto clamped = [&](float t) { return static_cast<int>(std::clamp(t, 0.0f, res)); };
    TexelRect r;
    r.x0 = clamped(std::floor(texel(lo.x)) - 1);
    r.y0 = clamped(std::floor(texel(lo.y)) - 1);
    r.x1 = clamped(std::ceil(texel(hi.x)) + 1);
    r.y1 = clamped(std::ceil(texel(hi.y)) + 1);
    return r;
}

ShadowPlan ShadowCasterCache::Next(const Mat4& lightViewProj, int resolution, std::span<const ShadowCaster> casters) {
    // A key seen on the previous pass as well is taken as still. The set fingerprints are
    // sums of the keys' own hashes, so the order the casters come in does not matter.
    constexpr int kStill = 2;
    ShadowPlan plan;
    std::unordered_map<std::uint64_t, int> ages;
    ages.reserve(casters.size());
    std::uint64_t allSum = 0, stillSum = 0;
    for (std::size_t i = 0; i < casters.size(); ++i) {
        const std::uint64_t key = casters[i].key;
        const auto before = ages_.find(key);
        const int age = ages[key] = (before == ages_.end() ? 0 : before->second) + 1;
        Hasher one;
        one.Add(key);
        allSum += one.value();
        if (age >= kStill) {
            stillSum += one.value();
            plan.statics.push_back(i);
        } else {
            plan.dynamics.push_back(i);
        }
    }
    ages_ = std::move(ages);
    auto setHash = [&](std::uint64_t sum, std::size_t count) {
        Hasher h;
        h.Add(lightViewProj);
        h.Add(resolution);
        h.Add(sum);
        h.Add(count);
        return h.value() | 1;
    };
    const std::uint64_t all = setHash(allSum, casters.size());
    const std::uint64_t still = setHash(stillSum, plan.statics.size());

    if (all == liveHash_) {
        plan.keep = true;
        lastStatic_ = still;
        return plan;
    }
    liveHash_ = all;
    if (staticMap_ != still && lastStatic_ == still && !plan.dynamics.empty()) {
        plan.bakeStatic = true;
        staticMap_ = still;
    }
    if (staticMap_ == still) {
        plan.fromStatic = true;
        plan.restore = liveStatic_ == still ? dirty_ : TexelRect{0, 0, resolution, resolution};
    }
    dirty_ = {};
    for (std::size_t i : plan.dynamics) dirty_.Grow(Footprint(lightViewProj, resolution, casters[i].bounds));
    liveStatic_ = still;
    lastStatic_ = still;
    return plan;
}

void ShadowCasterCache::Reset() { *this = ShadowCasterCache(); }

}  // namespace engine
