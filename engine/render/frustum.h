#pragma once
// The six planes of a view-projection matrix, for culling what a pass cannot see.

#include <array>

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace engine {

class Frustum {
public:
    /// The volume that `viewProj` (OpenGL clip conventions) maps inside the clip cube.
    explicit Frustum(const Mat4& viewProj);
    /// False only when the box lies wholly outside one plane (boxes near a corner may pass).
    bool Intersects(const Bounds& box) const;

private:
    std::array<Vec4, 6> planes_;  // xyz inward normal, w offset
};

/// The world box round `local` moved by `model`.
Bounds TransformBounds(const Bounds& local, const Mat4& model);

}  // namespace engine
