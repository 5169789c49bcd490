/*
 * Builds triangle meshes, either piece by piece or as whole shapes, and creates blank textures.
 * Shapes add vertices and then pass triangles through PushOriented, which settles the winding from
 * a normal, so corner order need not be worked out by hand. The adding methods, Append and Tint
 * leave the revision and bounds as they were; MarkChanged must be called once the edits are done,
 * as each shape does before it returns. Flat-faced shapes repeat vertices for each face, while
 * smooth ones share them between neighbouring triangles.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <map>

#include "engine/render/texture.h"

namespace engine {
namespace {

// One counter for meshes and textures, so the two kinds draw from the same numbers without
// clashing. It starts at 1, which leaves 0 unused, and is atomic so that several threads may
// create things at once.
std::atomic<std::uint64_t> nextId{1};

// Appends triangle i0-i1-i2 so that it faces `normal`.
void PushOriented(Mesh& m, std::uint32_t i0, std::uint32_t i1, std::uint32_t i2, Vec3 normal) {
    const Vec3 a = m.vertices[i0].position, b = m.vertices[i1].position, c = m.vertices[i2].position;
    // The cross product points to the side from which a, b, c run counter-clockwise. If that is
    // away from the normal, swapping two corners turns the face round. Only the sign counts, so
    // the normal need not have unit length.
    if (glm::dot(glm::cross(b - a, c - a), normal) < 0) std::swap(i1, i2);
    m.indices.insert(m.indices.end(), {i0, i1, i2});
}

std::uint32_t AddVertex(Mesh& m, Vec3 p, Vec3 n, Color c, Vec2 uv = {0, 0}) {
    m.vertices.push_back({p, n, c, uv});
    return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

}  // namespace

// Sizes below 1 are raised to 1, so asking for 0 by 5 gives a 1 by 5 texture. The pixels start as
// zeros, and their number comes from the raised sizes.
std::shared_ptr<Texture> Texture::Create(int width, int height, TextureFormat format) {
    auto t = std::shared_ptr<Texture>(new Texture());
    t->width_ = std::max(1, width);
    t->height_ = std::max(1, height);
    t->format_ = format;
    t->pixels_.assign(static_cast<std::size_t>(t->width_ * t->height_ * t->bytesPerPixel()), 0);
    t->id_ = nextId++;
    return t;
}

Mesh::Mesh() : id_(nextId++) {}

// Computes the bounds afresh, so they also shrink when vertices were removed. The revision goes up
// before the early return, because emptying a mesh is a change too.
void Mesh::MarkChanged() {
    ++revision_;
    if (vertices.empty()) {
        bounds_ = {};
        return;
    }
    // Starting from a real vertex matters: starting from zero would pull the origin into the box
    // of a mesh that lies away from it.
    bounds_.min = bounds_.max = vertices[0].position;
    for (const Vertex& v : vertices) {
        bounds_.min = glm::min(bounds_.min, v.position);
        bounds_.max = glm::max(bounds_.max, v.position);
    }
}

// The three vertices are new and share one normal, which gives a flat face. The normal may have
// any length except zero, which cannot be normalized.
void Mesh::AddTriangle(Vec3 a, Vec3 b, Vec3 c, Vec3 normal, Color color) {
    normal = glm::normalize(normal);
    const auto i = AddVertex(*this, a, normal, color);
    AddVertex(*this, b, normal, color);
    AddVertex(*this, c, normal, color);
    PushOriented(*this, i, i + 1, i + 2, normal);
}

// The corners must go round the edge in either direction, since the quad is split along a-c. The
// uv runs from (0, 0) at a to (1, 1) at c.
void Mesh::AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal, Color color) {
    normal = glm::normalize(normal);
    const auto i = AddVertex(*this, a, normal, color, {0, 0});
    AddVertex(*this, b, normal, color, {1, 0});
    AddVertex(*this, c, normal, color, {1, 1});
    AddVertex(*this, d, normal, color, {0, 1});
    PushOriented(*this, i, i + 1, i + 2, normal);
    PushOriented(*this, i, i + 2, i + 3, normal);
}

// The other mesh must not be this one, as the loop adds to vertices while it walks the other's.
// The transform must have an inverse, so no axis may be scaled to 0.
void Mesh::Append(const Mesh& other, const Mat4& transform) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    // The inverse transpose keeps normals upright under uneven scale. Scaled by (2, 1, 1), a slope
    // along (1, -1, 0) becomes (2, -1, 0), and its normal (1, 1, 0) becomes (0.5, 1, 0), still at
    // a right angle.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    // A mirroring transform turns faces inside out; flip the winding back.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0;
    for (Vertex v : other.vertices) {
        v.position = Vec3(transform * Vec4(v.position, 1));
        v.normal = glm::normalize(normalMatrix * v.normal);
        vertices.push_back(v);
    }
    for (std::size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        const std::uint32_t a = base + other.indices[i], b = base + other.indices[i + 1], c = base + other.indices[i + 2];
        if (mirrored)
            indices.insert(indices.end(), {a, c, b});
        else
            indices.insert(indices.end(), {a, b, c});
    }
}

// Multiplies the colours already there, so repeated tints add up and a channel at 0 stays 0.
void Mesh::Tint(Color c) {
    for (Vertex& v : vertices) v.color = {v.color.r * c.r, v.color.g * c.g, v.color.b * c.b, v.color.a * c.a};
}

// [SECTION] shapes

std::shared_ptr<Mesh> Mesh::Box(Vec3 size, Color color) {
    auto m = std::make_shared<Mesh>();
    const Vec3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            Vec3 n(0);
            n[axis] = sign;
            // The two other axes in cyclic order: for y (1) they are z (2) and x (0).
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            auto corner = [&](float su, float sv) {
                Vec3 p(0);
                p[axis] = sign * h[axis];
                p[u] = su * h[u];
                p[v] = sv * h[v];
                return p;
            };
            m->AddQuad(corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1), n, color);
        }
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> Mesh::RoundedBox(Vec3 size, float radius, int segments, Color color) {
    const Vec3 h = size * 0.5f;
    // Half the shortest side is the most that fits: a 2 by 1 by 1 box asked for 0.8 gets 0.5.
    radius = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
    segments = std::max(1, segments);
    if (radius <= 0) return Box(size, color);
    auto m = std::make_shared<Mesh>();
    // Grid lines along one axis: the rounded strip at each end, the flat middle between.
    auto lines = [&](float half) {
        std::vector<float> l;
        for (int k = 0; k <= segments; ++k) l.push_back(-half + radius * static_cast<float>(k) / static_cast<float>(segments));
        for (int k = segments; k >= 0; --k) l.push_back(half - radius * static_cast<float>(k) / static_cast<float>(segments));
        // When the radius is the whole half side, both strips end at 0 and the doubled line would
        // make empty triangles.
        l.erase(std::unique(l.begin(), l.end(), [](float a, float b) { return std::abs(a - b) < 1e-6f; }), l.end());
        return l;
    };
    const Vec3 inner = h - Vec3(radius);
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const auto lu = lines(h[u]), lv = lines(h[v]);
            Vec3 faceNormal(0);
            faceNormal[axis] = sign;
            const auto base = static_cast<std::uint32_t>(m->vertices.size());
            for (float cv : lv)
                for (float cu : lu) {
                    Vec3 p(0);
                    p[axis] = sign * h[axis];
                    p[u] = cu;
                    p[v] = cv;
                    // The nearest point of the box shrunk by the radius. Pushing out from it by
                    // the radius leaves flat parts in place and rounds edges and corners: with
                    // half size 1 and radius 0.25, the corner (1, 1, 1) moves to about 0.89 on
                    // each axis. Neighbouring faces get equal positions and normals along their
                    // border, so no seam shows.
                    const Vec3 core = glm::clamp(p, -inner, inner);
                    Vec3 n = p - core;
                    n = glm::length(n) > 1e-6f ? glm::normalize(n) : faceNormal;
                    AddVertex(*m, core + n * radius, n, color);
                }
            const auto nu = static_cast<std::uint32_t>(lu.size());
            for (std::uint32_t j = 0; j + 1 < lv.size(); ++j)
                for (std::uint32_t i = 0; i + 1 < nu; ++i) {
                    const std::uint32_t a = base + j * nu + i, b = a + 1, c = a + nu + 1, d = a + nu;
                    const Vec3 n = glm::normalize(m->vertices[a].normal + m->vertices[c].normal);
                    PushOriented(*m, a, b, c, n);
                    PushOriented(*m, a, c, d, n);
                }
        }
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings, Color color) {
    auto m = std::make_shared<Mesh>();
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    for (int r = 0; r <= rings; ++r) {
        const float theta = math::kPi * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s <= segments; ++s) {
            const float phi = 2 * math::kPi * static_cast<float>(s) / static_cast<float>(segments);
            const Vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            AddVertex(*m, n * radius, n, color,
                      {static_cast<float>(s) / static_cast<float>(segments), 1 - static_cast<float>(r) / static_cast<float>(rings)});
        }
    }
    // Each ring has one vertex more than it has segments: the last repeats the first position but
    // with u = 1, so a texture closes without running backwards.
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rings); ++r)
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            const std::uint32_t a = r * row + s, b = a + 1, c = a + row + 1, d = a + row;
            const Vec3 centre = m->vertices[a].position + m->vertices[c].position;
            // At the poles a whole ring falls on one point, so one triangle of each cell there has
            // no area and is left out. With 8 segments and 4 rings, 48 triangles remain of 64.
            if (r != 0) PushOriented(*m, a, b, c, centre);
            if (r + 1 != static_cast<std::uint32_t>(rings)) PushOriented(*m, a, c, d, centre);
        }
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> Mesh::FacetedSphere(float radius, int subdivisions, Color color) {
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<Vec3> p = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                           {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (Vec3& v : p) v = glm::normalize(v);
    std::vector<std::array<int, 3>> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                             {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                             {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                             {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    // Starts from the 20 faces of an icosahedron; each round cuts every face into four, so the
    // limit of 4 rounds means at most 5120 faces.
    for (int s = 0; s < std::clamp(subdivisions, 0, 4); ++s) {
        std::map<std::pair<int, int>, int> mid;
        auto midpoint = [&](int a, int b) {
            // Ordering the pair lets the two faces along an edge find the same midpoint, whichever
            // way each of them runs.
            const auto key = std::minmax(a, b);
            if (auto it = mid.find(key); it != mid.end()) return it->second;
            p.push_back(glm::normalize(p[static_cast<std::size_t>(a)] + p[static_cast<std::size_t>(b)]));
            return mid[key] = static_cast<int>(p.size() - 1);
        };
        std::vector<std::array<int, 3>> next;
        for (const auto& f : faces) {
            const int ab = midpoint(f[0], f[1]), bc = midpoint(f[1], f[2]), ca = midpoint(f[2], f[0]);
            next.push_back({f[0], ab, ca});
            next.push_back({f[1], bc, ab});
            next.push_back({f[2], ca, bc});
            next.push_back({ab, bc, ca});
        }
        faces = std::move(next);
    }
    auto m = std::make_shared<Mesh>();
    for (const auto& f : faces) {
        const Vec3 a = p[static_cast<std::size_t>(f[0])] * radius, b = p[static_cast<std::size_t>(f[1])] * radius,
                   c = p[static_cast<std::size_t>(f[2])] * radius;
        // The sum of the corners points away from the centre, and separate vertices for each face
        // give the faceted look.
        m->AddTriangle(a, b, c, a + b + c, color);
    }
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments, Color color) {
    auto m = std::make_shared<Mesh>();
    segments = std::max(3, segments);
    const float y0 = -height * 0.5f, y1 = height * 0.5f;
    for (int s = 0; s <= segments; ++s) {
        const float phi = 2 * math::kPi * static_cast<float>(s) / static_cast<float>(segments);
        const Vec3 n(std::cos(phi), 0, std::sin(phi));
        AddVertex(*m, Vec3(n.x * radius, y0, n.z * radius), n, color);
        AddVertex(*m, Vec3(n.x * radius, y1, n.z * radius), n, color);
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
        // Side vertices come in pairs, bottom then top, so even indices are at the bottom and a +
        // 2 is the next one round.
        const std::uint32_t a = 2 * s, b = a + 2, c = a + 3, d = a + 1;
        const Vec3 out = m->vertices[a].normal + m->vertices[b].normal;
        PushOriented(*m, a, b, c, out);
        PushOriented(*m, a, c, d, out);
    }
    // The caps need their own rim vertices, because their normals point straight up or down
    // instead of outwards.
    for (float sign : {-1.0f, 1.0f}) {
        const Vec3 n(0, sign, 0);
        const auto centre = AddVertex(*m, Vec3(0, sign * height * 0.5f, 0), n, color);
        for (int s = 0; s <= segments; ++s) {
            const float phi = 2 * math::kPi * static_cast<float>(s) / static_cast<float>(segments);
            AddVertex(*m, Vec3(std::cos(phi) * radius, sign * height * 0.5f, std::sin(phi) * radius), n, color);
        }
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s)
            PushOriented(*m, centre, centre + 1 + s, centre + 2 + s, n);
    }
    m->MarkChanged();
    return m;
}

// Stands on y = 0 with its tip at the given height, unlike the cylinder, which is centred on the
// origin.
std::shared_ptr<Mesh> Mesh::Cone(float radius, float height, int segments, Color color) {
    auto m = std::make_shared<Mesh>();
    segments = std::max(3, segments);
    const Vec3 apex(0, height, 0);
    for (int s = 0; s < segments; ++s) {
        const float a0 = 2 * math::kPi * static_cast<float>(s) / static_cast<float>(segments);
        const float a1 = 2 * math::kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
        const Vec3 p0(std::cos(a0) * radius, 0, std::sin(a0) * radius), p1(std::cos(a1) * radius, 0, std::sin(a1) * radius);
        Vec3 n = glm::normalize(glm::cross(p1 - p0, apex - p0));
        // p0 + p1 points outwards from the axis. For a positive height the cross product comes out
        // facing inwards and is turned round here, since AddTriangle winds the face by this
        // normal.
        if (glm::dot(n, p0 + p1) < 0) n = -n;
        m->AddTriangle(p0, p1, apex, n, color);
        m->AddTriangle(Vec3(0), p0, p1, Vec3(0, -1, 0), color);
    }
    m->MarkChanged();
    return m;
}

// One quad facing up, centred on the origin; size.y is its extent along z.
std::shared_ptr<Mesh> Mesh::Plane(Vec2 size, Color color) {
    auto m = std::make_shared<Mesh>();
    const float hx = size.x * 0.5f, hz = size.y * 0.5f;
    m->AddQuad({-hx, 0, -hz}, {hx, 0, -hz}, {hx, 0, hz}, {-hx, 0, hz}, {0, 1, 0}, color);
    m->MarkChanged();
    return m;
}

}  // namespace engine
