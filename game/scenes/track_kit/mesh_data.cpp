/*
 * Makes the triangle lists and point tests behind the track's geometry. The prim shapes are built
 * from AddFlatTriangle and AddFlatQuad, which take one normal per face from the order of its
 * corners, so winding decides which way a face looks. Append then copies a finished mesh into
 * another under a transform. TriMeshWelder instead shares vertices between triangles, with a map
 * from grid cell to vertex index that has to grow in step with its mesh.
 */
#include "game/scenes/track_kit/mesh_data.h"

#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>

namespace game::trackkit {

using engine::Color;
using engine::Vec3;

namespace {
// The cross product's length is twice the triangle's area, so a sliver or a repeated corner comes
// out near zero; it gets an upward normal rather than a division by zero.
Vec3 FaceNormal(const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    return len > 1e-12f ? n / len : Vec3(0, 1, 0);
}
}  // namespace

// Equal points are not merged here: faces that meet need their own normals to look flat.
std::uint32_t MeshData::AddVertex(const Vec3& p, const Vec3& n, const Color& c) {
    positions.push_back(p);
    normals.push_back(n);
    colors.push_back(c);
    return static_cast<std::uint32_t>(positions.size() - 1);
}

void MeshData::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
}

void MeshData::AddFlatTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const Color& col) {
    const Vec3 n = FaceNormal(a, b, c);
    AddTriangle(AddVertex(a, n, col), AddVertex(b, n, col), AddVertex(c, n, col));
}

void MeshData::AddFlatQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Color& col) {
    AddFlatQuad(a, b, c, d, col, col, col, col);
}

void MeshData::AddFlatQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Color& ca,
                           const Color& cb, const Color& cc, const Color& cd) {
    // The normal of the whole quad, so a slightly bent quad still shades as one face.
    Vec3 n = glm::cross(c - a, d - b);
    const float len = glm::length(n);
    n = len > 1e-12f ? n / len : Vec3(0, 1, 0);
    const std::uint32_t ia = AddVertex(a, n, ca), ib = AddVertex(b, n, cb), ic = AddVertex(c, n, cc),
                        id = AddVertex(d, n, cd);
    // Split along a-c. A quad whose d equals a still works: the second triangle has no area, and
    // the diagonals give the first one's normal.
    AddTriangle(ia, ib, ic);
    AddTriangle(ia, ic, id);
}

// The inverse transpose keeps normals perpendicular under uneven scale but needs an invertible
// transform, so no axis may be scaled to zero. `other` must be a different mesh, as the loops read
// it while this one grows.
void MeshData::Append(const MeshData& other, const engine::Mat4& transform) {
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(transform));
    const auto base = static_cast<std::uint32_t>(positions.size());
    for (std::size_t i = 0; i < other.positions.size(); ++i) {
        positions.push_back(Vec3(transform * engine::Vec4(other.positions[i], 1)));
        normals.push_back(glm::normalize(normalMatrix * other.normals[i]));
        colors.push_back(other.colors[i]);
    }
    for (std::uint32_t i : other.indices) indices.push_back(base + i);
}

std::size_t TriMeshWelder::KeyHash::operator()(const Key& k) const {
    std::uint64_t h = static_cast<std::uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(k.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= static_cast<std::uint64_t>(k.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h);
}

std::uint32_t TriMeshWelder::Index(const Vec3& p) {
    // 0.1 mm grid: far finer than any feature of a track, far coarser than float noise.
    const Key key{std::llround(static_cast<double>(p.x) * 1e4), std::llround(static_cast<double>(p.y) * 1e4),
                  std::llround(static_cast<double>(p.z) * 1e4)};
    // The first point in a cell sets the position and later ones reuse its index: x = 0.12336 and
    // x = 0.12344 both round to 1234. The size read here is the new vertex's index, so the push
    // has to follow directly.
    auto [it, inserted] = index_.try_emplace(key, static_cast<std::uint32_t>(mesh_.positions.size()));
    if (inserted) mesh_.positions.push_back(p);
    return it->second;
}

// Corners are welded before the test, so a dropped triangle can still leave points that no index
// uses.
void TriMeshWelder::AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c) {
    const std::uint32_t ia = Index(a), ib = Index(b), ic = Index(c);
    if (ia == ib || ib == ic || ia == ic) return;  // degenerate after welding
    mesh_.indices.push_back(ia);
    mesh_.indices.push_back(ib);
    mesh_.indices.push_back(ic);
}

// Undoing the rotation leaves plain comparisons along the shape's own axes. The cylinder test does
// not read halfExtents.z.
bool ColliderShape::Contains(const Vec3& p, float tolerance) const {
    const Vec3 local = engine::math::Inverse(rotation) * (p - center);
    if (kind == ShapeKind::Box) {
        return std::fabs(local.x) <= halfExtents.x + tolerance && std::fabs(local.y) <= halfExtents.y + tolerance &&
               std::fabs(local.z) <= halfExtents.z + tolerance;
    }
    return std::fabs(local.y) <= halfExtents.y + tolerance &&
           std::hypot(local.x, local.z) <= halfExtents.x + tolerance;
}

namespace prim {

// Corners 0 to 3 run round the bottom and 4 to 7 lie straight above them; the faces below rely on
// that order to look outwards.
void Box(MeshData& m, const Vec3& c, const Vec3& h, const Color& side, const Color& top) {
    const Vec3 p[8] = {
        {c.x - h.x, c.y - h.y, c.z - h.z}, {c.x + h.x, c.y - h.y, c.z - h.z}, {c.x + h.x, c.y - h.y, c.z + h.z},
        {c.x - h.x, c.y - h.y, c.z + h.z}, {c.x - h.x, c.y + h.y, c.z - h.z}, {c.x + h.x, c.y + h.y, c.z - h.z},
        {c.x + h.x, c.y + h.y, c.z + h.z}, {c.x - h.x, c.y + h.y, c.z + h.z},
    };
    m.AddFlatQuad(p[4], p[7], p[6], p[5], top);   // +y
    m.AddFlatQuad(p[0], p[1], p[2], p[3], side);  // -y
    m.AddFlatQuad(p[0], p[4], p[5], p[1], side);  // -z
    m.AddFlatQuad(p[2], p[6], p[7], p[3], side);  // +z
    m.AddFlatQuad(p[1], p[5], p[6], p[2], side);  // +x
    m.AddFlatQuad(p[3], p[7], p[4], p[0], side);  // -x
}

// Angles start at +z and turn towards +x, which makes b0, b1, t1, t0 face outwards.
void Cylinder(MeshData& m, const Vec3& base, float r0, float r1, float height, int segments, const Color& side,
              const Color& top, bool capBottom) {
    const Vec3 apex = base + Vec3(0, height, 0);
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * engine::math::kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2 * engine::math::kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        const Vec3 d0(std::sin(a0), 0, std::cos(a0)), d1(std::sin(a1), 0, std::cos(a1));
        const Vec3 b0 = base + d0 * r0, b1 = base + d1 * r0;
        const Vec3 t0 = apex + d0 * r1, t1 = apex + d1 * r1;
        // With a top radius of about zero, the quad's upper edge and the cap would have no area,
        // so a cone gets one triangle per side.
        if (r1 > 1e-6f) {
            m.AddFlatQuad(b0, b1, t1, t0, side);
            m.AddFlatTriangle(apex, t0, t1, top);
        } else {
            m.AddFlatTriangle(b0, b1, apex, side);
        }
        if (capBottom) m.AddFlatTriangle(base, b1, b0, side);
    }
}

// Rings run from the top pole (j = 0) to the bottom one. A body needs at least two stacks: 5
// slices by 2 stacks give one ring of 5 points and 10 triangles.
void Blob(MeshData& m, const Vec3& center, const Vec3& radii, int slices, int stacks, const Color& c, float jitter,
          unsigned seed) {
    // A cheap deterministic wobble so blobs do not look machined.
    auto noise = [seed](int i, int j) {
        unsigned h = seed * 374761393u + static_cast<unsigned>(i) * 668265263u + static_cast<unsigned>(j) * 2246822519u;
        h = (h ^ (h >> 13)) * 1274126177u;
        // Between -0.5 and 0.5, so a jitter of 0.25 keeps a point within 0.875 to 1.125 of its
        // radius.
        return static_cast<float>(h & 0xFFFF) / 65535.0f - 0.5f;
    };
    auto point = [&](int i, int j) {
        const float theta = engine::math::kPi * static_cast<float>(j) / static_cast<float>(stacks);
        // The last column has to reuse the first one's angle and noise, or the seam would open.
        const int wrapped = i % slices;
        const float phi = 2 * engine::math::kPi * static_cast<float>(wrapped) / static_cast<float>(slices);
        const float k = (j == 0 || j == stacks) ? 1.0f : 1.0f + jitter * noise(wrapped, j);
        return center + Vec3(radii.x * std::sin(theta) * std::sin(phi) * k, radii.y * std::cos(theta) * k,
                             radii.z * std::sin(theta) * std::cos(phi) * k);
    };
    for (int j = 0; j < stacks; ++j) {
        for (int i = 0; i < slices; ++i) {
            const Vec3 a = point(i, j), b = point(i + 1, j), cc = point(i + 1, j + 1), d = point(i, j + 1);
            if (j == 0) m.AddFlatTriangle(a, d, cc, c);
            else if (j == stacks - 1) m.AddFlatTriangle(a, d, b, c);
            else m.AddFlatQuad(a, d, cc, b, c);
        }
    }
}

}  // namespace prim
}  // namespace game::trackkit
