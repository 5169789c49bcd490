/*
 * Draws a triangle mesh into a caller's depth buffer and pixel callback in two passes: each vertex
 * is first projected and lit once, then each indexed triangle blends those results across the
 * pixels it covers.
 */
#include "game/scenes/track_kit/soft_raster.h"

#include <algorithm>
#include <cmath>

namespace game::trackkit {

using engine::Vec3;

void RasterizeMesh(const MeshData& m, const std::function<Vec3(const Vec3&)>& project, const Vec3& viewForward,
                   const RasterLight& light, const RasterTarget& target) {
    std::vector<Vec3> sp(m.positions.size()), lit(m.positions.size());
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        sp[i] = project(m.positions[i]);
        Vec3 n = i < m.normals.size() ? m.normals[i] : Vec3(0, 1, 0);
        if (glm::dot(n, viewForward) > 0) n = -n;
        const float diffuse = std::max(0.0f, glm::dot(n, light.toSun));
        const engine::Color c = i < m.colors.size() ? m.colors[i] : engine::Color();
        lit[i] = Vec3(c.r, c.g, c.b) * (light.ambient + light.sun * diffuse);
    }
    std::vector<float>& depthBuffer = *target.depth;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const std::uint32_t ia = m.indices[t], ib = m.indices[t + 1], ic = m.indices[t + 2];
        const Vec3 &a = sp[ia], &b = sp[ib], &c = sp[ic];
        const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        // Edge-on triangles are dropped before the divisions below. Both windings are drawn, since
        // dividing by the signed area makes the weights positive inside the triangle either way.
        if (std::fabs(area) < 1e-9f) continue;
        const int x0 = std::max(target.clipX0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        const int x1 = std::min(target.clipX1 - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
        const int y0 = std::max(target.clipY0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
        const int y1 = std::min(target.clipY1 - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                // For a (0,0), b (4,0), c (0,4) the area is 16, and pixel (0,0), sampled at
                // (0.5,0.5), gets weights 0.75, 0.125 and 0.125.
                const float w0 = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
                const float w1 = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
                const float w2 = 1 - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                const float z = w0 * a.z + w1 * b.z + w2 * c.z;
                // Nothing but the clip rectangle keeps this index in range, so it must lie within
                // width by height.
                float& depth = depthBuffer[static_cast<std::size_t>(y * target.width + x)];
                // On equal depth the triangle drawn first keeps the pixel.
                if (z >= depth) continue;
                depth = z;
                target.write(x, y, lit[ia] * w0 + lit[ib] * w1 + lit[ic] * w2);
            }
    }
}

}  // namespace game::trackkit
