#include "engine/render/frustum.h"

namespace engine {

Frustum::Frustum(const Mat4& m) {
    // Rows of the matrix combined: a point is inside where row3 +- rowN >= 0.
    const Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes_ = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
}

bool Frustum::Intersects(const Bounds& box) const {
    for (const Vec4& p : planes_) {
        // The box corner furthest along the plane's normal.
        const Vec3 far(p.x >= 0 ? box.max.x : box.min.x, p.y >= 0 ? box.max.y : box.min.y,
                       p.z >= 0 ? box.max.z : box.min.z);
        if (p.x * far.x + p.y * far.y + p.z * far.z + p.w < 0) return false;
    }
    return true;
}

Bounds TransformBounds(const Bounds& local, const Mat4& model) {
    const Vec3 centre(model * Vec4(local.center(), 1));
    const Vec3 half = local.size() * 0.5f;
    Vec3 extent(0);
    for (int axis = 0; axis < 3; ++axis) extent += glm::abs(Vec3(model[axis])) * half[axis];
    return {centre - extent, centre + extent};
}

}  // namespace engine
