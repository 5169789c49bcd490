#pragma once
// Plain CPU-side meshes and collider shapes the track kit produces, with the few
// primitives its builders share. Nothing here knows a renderer or a physics engine.
//
// Winding: for a triangle (a, b, c), cross(b - a, c - a) points to its front, the side its
// normals face. (The renderer converts to its own handedness at the projection.)

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"

namespace game::trackkit {

/// A render mesh: one normal and one colour per vertex, indexed triangles.
struct MeshData {
    std::vector<engine::Vec3> positions;
    std::vector<engine::Vec3> normals;
    std::vector<engine::Color> colors;
    std::vector<std::uint32_t> indices;  // three per triangle

    bool empty() const { return indices.empty(); }
    std::size_t TriangleCount() const { return indices.size() / 3; }

    std::uint32_t AddVertex(const engine::Vec3& p, const engine::Vec3& n, const engine::Color& c);
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    /// A flat-shaded triangle with its own three vertices; the normal follows the winding.
    void AddFlatTriangle(const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& c, const engine::Color& col);
    /// A flat-shaded quad a-b-c-d (in winding order); per-corner colours optional.
    void AddFlatQuad(const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& c, const engine::Vec3& d,
                     const engine::Color& col);
    void AddFlatQuad(const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& c, const engine::Vec3& d,
                     const engine::Color& ca, const engine::Color& cb, const engine::Color& cc,
                     const engine::Color& cd);
    /// Appends `other` moved by `transform` (normals by its rotation part, renormalised).
    void Append(const MeshData& other, const engine::Mat4& transform);
};

/// A collision mesh: positions shared between the triangles that meet there (welded), so a
/// physics engine can tell an internal seam from a real edge.
struct TriMesh {
    std::vector<engine::Vec3> positions;
    std::vector<std::uint32_t> indices;

    bool empty() const { return indices.empty(); }
};

/// Builds a TriMesh, merging vertices that fall on the same 0.1 mm grid point.
class TriMeshWelder {
public:
    void AddTriangle(const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& c);
    TriMesh& mesh() { return mesh_; }
    TriMesh Take() { return std::move(mesh_); }

private:
    std::uint32_t Index(const engine::Vec3& p);
    struct Key {
        std::int64_t x, y, z;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    TriMesh mesh_;
    std::unordered_map<Key, std::uint32_t, KeyHash> index_;
};

enum class ShapeKind { Box, Cylinder };

/// A convex collider in world space (or in its owner's frame where said so).
/// Box: `halfExtents` along its own axes. Cylinder: round in its own x-z plane with radius
/// `halfExtents.x` and half height `halfExtents.y` along its own y axis.
struct ColliderShape {
    ShapeKind kind = ShapeKind::Box;
    engine::Vec3 center{0, 0, 0};
    engine::Quat rotation = engine::math::Identity();
    engine::Vec3 halfExtents{0.5f, 0.5f, 0.5f};

    /// True when world point p lies inside (on the boundary counts).
    bool Contains(const engine::Vec3& p, float tolerance = 1e-5f) const;
};

// Low-poly primitives, flat shaded, appended to a mesh in its own frame.
namespace prim {
void Box(MeshData& m, const engine::Vec3& center, const engine::Vec3& half, const engine::Color& side,
         const engine::Color& top);
inline void Box(MeshData& m, const engine::Vec3& center, const engine::Vec3& half, const engine::Color& c) {
    Box(m, center, half, c, c);
}
/// Upright prism (cylinder) standing on `base`; radiusTop may differ (0 makes a cone).
void Cylinder(MeshData& m, const engine::Vec3& base, float radiusBottom, float radiusTop, float height,
              int segments, const engine::Color& side, const engine::Color& top, bool capBottom = false);
/// Low-poly ball (latitude/longitude), squashed by `scale` per axis.
void Blob(MeshData& m, const engine::Vec3& center, const engine::Vec3& radii, int slices, int stacks,
          const engine::Color& c, float jitter = 0.0f, unsigned seed = 1);
}  // namespace prim

}  // namespace game::trackkit
