/*
 * Lists ribbons in a registry while they are enabled and returns a copy of their points, taken
 * through the object's transform unless they are already in world space.
 */
#include "engine/render/line_renderer.h"

#include "engine/core/transform.h"
#include "engine/render/registry.h"

namespace engine {

std::vector<Vec3> LineRenderer::WorldPositions() const {
    if (useWorldSpace) return positions;
    std::vector<Vec3> out;
    out.reserve(positions.size());
    for (const Vec3& p : positions) out.push_back(transform().TransformPoint(p));
    return out;
}

void LineRenderer::OnEnable() { Registry<LineRenderer>::Add(this); }
void LineRenderer::OnDisable() { Registry<LineRenderer>::Remove(this); }

}  // namespace engine
