#pragma once
// Mesh: triangles with per-vertex normal, colour and uv, in the engine's axes (x right,
// y up, z forward). A triangle faces the side from which its corners run clockwise, which
// is the side its normal points to; the builders here take care of that (AddTriangle
// orders corners by the normal it is given).
//
// The renderer uploads a mesh on first use and again after MarkChanged(). Shared through
// shared_ptr.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct Vertex {
    Vec3 position{0, 0, 0};
    Vec3 normal{0, 1, 0};
    Color color{1, 1, 1, 1};
    Vec2 uv{0, 0};
};

struct Bounds {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
};

class Mesh {
public:
    Mesh();
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle

    /// Call after editing vertices or indices: recomputes the bounds, asks for an upload.
    void MarkChanged();
    const Bounds& bounds() const { return bounds_; }
    std::uint64_t id() const { return id_; }
    std::uint64_t revision() const { return revision_; }

    // [SECTION] building by code
    /// A triangle facing `normal` (corners reordered when needed), flat-shaded.
    void AddTriangle(Vec3 a, Vec3 b, Vec3 c, Vec3 normal, Color color = {});
    /// A flat quad a-b-c-d (a loop) facing `normal`.
    void AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal, Color color = {});
    /// Appends another mesh moved by `transform` (engine axes), keeping its colours.
    void Append(const Mesh& other, const Mat4& transform = Mat4(1.0f));
    /// Multiplies every vertex colour.
    void Tint(Color color);

    // [SECTION] shapes, centred on the origin unless said otherwise
    static std::shared_ptr<Mesh> Box(Vec3 size, Color color = {});
    /// A box whose edges are rounded with `radius` (clamped to half the smallest side) in
    /// `segments` steps per quarter circle.
    static std::shared_ptr<Mesh> RoundedBox(Vec3 size, float radius, int segments = 3, Color color = {});
    /// Smooth-shaded UV sphere.
    static std::shared_ptr<Mesh> Sphere(float radius, int segments = 24, int rings = 16, Color color = {});
    /// Low-poly faceted sphere (an icosphere with flat faces), for bushes and rocks.
    static std::shared_ptr<Mesh> FacetedSphere(float radius, int subdivisions = 1, Color color = {});
    /// Upright cylinder of this height, flat caps, smooth sides.
    static std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments = 16, Color color = {});
    /// Upright cone, base radius at the bottom, flat-shaded sides.
    static std::shared_ptr<Mesh> Cone(float radius, float height, int segments = 12, Color color = {});
    /// Flat rectangle in the xz plane facing up, `size` = (x, z), uv 0..1 over it.
    static std::shared_ptr<Mesh> Plane(Vec2 size, Color color = {});

private:
    Bounds bounds_;
    std::uint64_t id_;
    std::uint64_t revision_ = 0;
};

}  // namespace engine
