/*
 * Builds the ring once, on waking, as a single mesh of two concentric bands drawn by one white
 * unlit material; each band's colour travels in its vertices. Changing the public sizes afterwards
 * does not alter a ring already built.
 */
#include "game/course/hole_ring.h"

#include <cmath>
#include <memory>

#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace {

constexpr int kSegments = 48;

// A flat band from radius r0 to r1 about the origin, facing up, in one colour.
void AppendBand(engine::Mesh& mesh, float r0, float r1, const engine::Color& color) {
    // Indices count from the vertices already present: one band adds 98, so the second band's
    // triangles start at vertex 98.
    const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
    // Runs one step past the last segment, so the closing pair repeats the first direction and no
    // index has to wrap.
    for (int i = 0; i <= kSegments; ++i) {
        const float a = static_cast<float>(i) / kSegments * 2.0f * engine::math::kPi;
        const float s = std::sin(a), c = std::cos(a);
        mesh.vertices.push_back({{s * r0, 0, c * r0}, {0, 1, 0}, color, {0, 0}});
        mesh.vertices.push_back({{s * r1, 0, c * r1}, {0, 1, 0}, color, {1, 0}});
    }
    for (std::uint32_t i = 0; i < kSegments; ++i) {
        const std::uint32_t a = first + 2 * i, b = a + 1, c = a + 2, d = a + 3;
        // Counter-clockwise seen from above.
        mesh.indices.insert(mesh.indices.end(), {a, b, c, b, d, c});
    }
}

}  // namespace

void HoleRing::Awake() {
    auto mesh = std::make_shared<engine::Mesh>();
    // With the default sizes the white band spans 0.114 to 0.214 and the dark one 0.214 to 0.274.
    const float inner = holeRadius + 0.004f;  // clear of the lip, so the hole keeps its edge
    AppendBand(*mesh, inner, inner + lightWidth, kLight);
    AppendBand(*mesh, inner + lightWidth, inner + lightWidth + darkWidth, kDark);
    mesh->MarkChanged();

    engine::Object* ring = engine::Object::Create("HoleRing", &gameObject());
    ring->transform().SetPosition(holeCenter + engine::Vec3(0, lift, 0));
    auto material = engine::Material::Make(engine::Color(1, 1, 1));
    material->unlit = true;
    auto* r = ring->AddComponent<engine::MeshRenderer>(mesh, material);
    r->castShadows = false;
    r->receiveShadows = false;
}
