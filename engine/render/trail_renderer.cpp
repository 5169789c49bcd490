/*
 * Keeps a trail's points current, expiring before appending; disabling only unregisters it,
 * leaving its points.
 */
#include "engine/render/trail_renderer.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/render/registry.h"

namespace engine {

void TrailRenderer::Sample(double now) {
    std::erase_if(points_, [&](const Point& p) { return now - p.born > static_cast<double>(time); });
    if (!emitting) return;
    const Vec3 here = transform().position();
    // Testing for empty first guards back(); a resting object therefore gains a fresh point once
    // its last expires.
    if (points_.empty() || glm::distance(points_.back().position, here) >= minVertexDistance)
        points_.push_back({here, now});
}

void TrailRenderer::OnEnable() { Registry<TrailRenderer>::Add(this); }
void TrailRenderer::OnDisable() { Registry<TrailRenderer>::Remove(this); }

}  // namespace engine
