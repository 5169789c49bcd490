/*
 * Casts a ray down from the object each frame and places a child disc where it hits, with size and
 * opacity taken from the height. Awake builds the disc, its material and a disabled renderer;
 * Update switches the renderer on only when there is something to see. `shown_` remembers the
 * opacity last applied, so the material is written only when that changes.
 */
#include "game/scenery/ground_shadow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

using engine::Color;
using engine::Vec3;
namespace math = engine::math;

namespace {
// A disc of unit radius facing up, dark in the middle and clear at the rim: rings of falling
// opacity so the edge reads soft without a texture.
std::shared_ptr<engine::Mesh> SoftDisc() {
    constexpr int kSlices = 24;
    constexpr float kRings[][2] = {{0.0f, 1.0f}, {0.35f, 0.85f}, {0.65f, 0.45f}, {0.85f, 0.15f}, {1.0f, 0.0f}};
    auto mesh = std::make_shared<engine::Mesh>();
    // Each ring has kSlices vertices, the centre included, so that one index formula serves all
    // the rings: 5 rings of 24 make 120 vertices.
    for (const auto& ring : kRings)
        for (int i = 0; i < kSlices; ++i) {
            const float a = 2 * math::kPi * static_cast<float>(i) / kSlices;
            engine::Vertex v;
            v.position = {std::cos(a) * ring[0], 0, std::sin(a) * ring[0]};
            v.color = Color(0, 0, 0, ring[1]);
            mesh->vertices.push_back(v);
        }
    constexpr int kCount = static_cast<int>(std::size(kRings));
    for (int r = 0; r + 1 < kCount; ++r)
        for (int i = 0; i < kSlices; ++i) {
            const auto at = [&](int ring, int slice) {
                // The modulo joins the last slice to the first: slice 24 is slice 0 again.
                return static_cast<std::uint32_t>(ring * kSlices + (slice % kSlices));
            };
            // Two triangles for each slice between neighbouring rings. At the centre the first of
            // them has no area, because all the inner vertices coincide.
            mesh->indices.insert(mesh->indices.end(), {at(r, i), at(r, i + 1), at(r + 1, i + 1)});
            mesh->indices.insert(mesh->indices.end(), {at(r, i), at(r + 1, i + 1), at(r + 1, i)});
        }
    mesh->MarkChanged();
    return mesh;
}
}  // namespace

void GroundShadow::Awake() {
    blob_ = engine::Object::Create("Blob", &gameObject());
    material_ = engine::Material::Make(Color(1, 1, 1, 0));
    material_->unlit = true;
    material_->transparent = true;
    material_->doubleSided = true;
    renderer_ = blob_->AddComponent<engine::MeshRenderer>(SoftDisc(), material_);
    renderer_->castShadows = false;
    renderer_->receiveShadows = false;
    // Stays off until Update has found ground, so the disc is not drawn at an unset place.
    renderer_->SetEnabled(false);
}

void GroundShadow::Update() {
    if (!renderer_) return;
    const Vec3 from = transform().position();
    engine::RaycastHit hit;
    // Triggers are volumes, not ground: the goal's trigger must not catch the shadow.
    const bool ground = engine::Physics::Raycast(from, -math::kUp, hit, lift + fadeHeight,
                                                 engine::Layers::kDefaultRaycastMask,
                                                 engine::QueryTriggerInteraction::Ignore);
    // A miss counts as the full fade height, which gives opacity 0 and leaves below before `hit`
    // is read. With the default values, a hit at 0.35 gives height 0.3, fade 0.5 and opacity 0.45
    // * 0.25 = 0.1125.
    const float height = ground ? std::max(0.0f, hit.distance - lift) : fadeHeight;
    const float fade = 1 - std::clamp(height / fadeHeight, 0.0f, 1.0f);
    const float shown = opacity * fade * fade;
    if (shown <= 0.001f) {
        if (renderer_->enabled()) renderer_->SetEnabled(false);
        shown_ = 0;
        return;
    }
    if (!renderer_->enabled()) renderer_->SetEnabled(true);
    // Higher up the blob is wider and fainter, as a soft shadow spreads.
    const float size = radius * (1 + 1.5f * height / fadeHeight);
    // Set in world space, since the child would otherwise turn with its parent. Raising it along
    // the normal keeps the disc from flickering against the surface, on slopes too.
    blob_->transform().SetPositionAndRotation(hit.point + hit.normal * onGround,
                                              math::FromToRotation(math::kUp, hit.normal));
    blob_->transform().SetLocalScale({size, 1, size});
    if (shown != shown_) {
        material_->color = Color(1, 1, 1, shown);
        shown_ = shown;
    }
}
