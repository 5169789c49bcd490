#include "game/scenes/scenery_dressing.h"

#include <algorithm>
#include <memory>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/scenery/clouds_control.h"
#include "game/scenery/rotating.h"
#include "game/scenery/seasonal_prop.h"

using engine::Color;
using engine::Mesh;
using engine::Object;
using engine::Vec3;
namespace math = engine::math;

namespace game::scenery {
namespace {

const Color kWhite(1, 1, 1, 1);

engine::Mat4 At(const Vec3& position, const Vec3& euler = Vec3(0)) {
    return math::Compose(position, math::Euler(euler), Vec3(1));
}

// Scenery draws and receives no shadows: it never changes the shadow map, however it moves.
engine::MeshRenderer* Draw(Object* o, std::shared_ptr<Mesh> mesh, std::shared_ptr<engine::Material> material,
                           bool castShadows = false) {
    // Built by appending, a mesh holds up to twice the room it needs; a course keeps dozens.
    mesh->vertices.shrink_to_fit();
    mesh->indices.shrink_to_fit();
    mesh->MarkChanged();
    auto* r = o->AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
    r->castShadows = castShadows;
    r->receiveShadows = castShadows;
    return r;
}

// One cloud of three puffs, appended to `into` at `at`.
void Cloud(Mesh& into, const Vec3& at, float s) {
    into.Append(*Mesh::FacetedSphere(0.9f * s, 1, kWhite), At(at));
    into.Append(*Mesh::FacetedSphere(0.7f * s, 1, kWhite), At(at + Vec3(0.9f * s, -0.15f, 0.2f)));
    into.Append(*Mesh::FacetedSphere(0.6f * s, 1, kWhite), At(at + Vec3(-0.85f * s, -0.2f, -0.1f)));
}

}  // namespace

Object* AddCloudLayer(Object* parent, const engine::Bounds& slab, float drop) {
    Object* clouds = Object::Create("Clouds", parent);
    clouds->transform().SetLocalPosition({slab.center().x - 6, -drop, slab.center().z});
    auto* drift = clouds->AddComponent<CloudsControl>();
    drift->cloudsMoveSpeed_x = 0.12f;
    drift->cloudsMoveSpeed_z = 0.02f;
    // The layer holds the same clouds twice, one copy a wrap length upwind, so after drifting
    // that far it looks as it did at the start and can jump back unseen.
    constexpr float kWrap = 26;
    drift->wrapLength = kWrap;
    const Vec3 along = glm::normalize(Vec3(drift->cloudsMoveSpeed_x, 0, drift->cloudsMoveSpeed_z));
    // Every layer is the same clouds: one mesh serves all the tracks of a course (and the
    // menu), uploaded once, and goes when the last layer does.
    static std::weak_ptr<Mesh> shared;
    std::shared_ptr<Mesh> mesh = shared.lock();
    if (!mesh) {
        const Vec3 spots[] = {{-4, -1.6f, 6}, {3, -2.2f, 9}, {9, -1.2f, 4}, {-7, -2.6f, -2}, {12, -2.0f, -3}, {5, -3.0f, -7}};
        mesh = std::make_shared<Mesh>();
        for (int copy = 0; copy < 2; ++copy)
            for (int i = 0; i < 6; ++i)
                Cloud(*mesh, spots[i] - along * (kWrap * static_cast<float>(copy)), 0.8f + 0.15f * static_cast<float>(i % 3));
        // Lit by the sun the facets read as grey rocks; clouds glow instead, white on top and
        // a cool light grey underneath.
        const Color under = Color::Hex(0xCBD8E6);
        for (engine::Vertex& v : mesh->vertices) {
            const float t = math::Clamp01(0.5f + 0.5f * v.normal.y);
            v.color = Color(under.r + (1 - under.r) * t, under.g + (1 - under.g) * t, under.b + (1 - under.b) * t, 1);
        }
        mesh->vertices.shrink_to_fit();
        mesh->indices.shrink_to_fit();
        mesh->MarkChanged();
        shared = mesh;
    }
    auto soft = engine::Material::Make(kWhite);
    soft->unlit = true;
    auto* r = clouds->AddComponent<engine::MeshRenderer>(mesh, soft);
    r->castShadows = r->receiveShadows = false;  // as all scenery (see Draw)
    return clouds;
}

namespace {

void MakeChristmasDecorations(Object* season, const engine::Bounds& slab, unsigned seed, const ChristmasSizes& sizes) {
    auto glow = engine::Material::Make(kWhite);
    glow->unlit = true;

    // Fairy lights along the rim, four colours in turn.
    const float top = slab.max.y;
    const Color bulbs[] = {Color::Hex(0xFF5A5A), Color::Hex(0xFFD45A), Color::Hex(0x5AD1FF), Color::Hex(0x7CFF7A)};
    auto lights = std::make_shared<Mesh>();
    auto bulb = Mesh::Sphere(sizes.bulbRadius, 8, 6);
    int n = 0;
    auto rim = [&](Vec3 a, Vec3 b) {
        const int count = std::max(2, static_cast<int>(glm::length(b - a) / sizes.bulbSpacing));
        for (int i = 0; i < count; ++i, ++n) {
            const Vec3 p = a + (b - a) * (static_cast<float>(i) / static_cast<float>(count));
            const std::size_t from = lights->vertices.size();
            lights->Append(*bulb, At(p));
            for (std::size_t v = from; v < lights->vertices.size(); ++v) lights->vertices[v].color = bulbs[n % 4];
        }
    };
    const float y = top + sizes.bulbRadius * 0.8f;
    rim({slab.min.x, y, slab.min.z}, {slab.max.x, y, slab.min.z});
    rim({slab.max.x, y, slab.min.z}, {slab.max.x, y, slab.max.z});
    rim({slab.max.x, y, slab.max.z}, {slab.min.x, y, slab.max.z});
    rim({slab.min.x, y, slab.max.z}, {slab.min.x, y, slab.min.z});
    Draw(Object::Create("Lights", season), lights, glow);

    // Presents at the corners, each tied with two white ribbons.
    const Color wraps[] = {Color::Hex(0xE53935), Color::Hex(0x2E7D32), Color::Hex(0x1E88E5), Color::Hex(0xF2C94C)};
    const Vec3 corners[] = {{slab.min.x + 0.25f, top, slab.min.z + 0.25f}, {slab.max.x - 0.25f, top, slab.min.z + 0.3f},
                            {slab.max.x - 0.3f, top, slab.max.z - 0.25f}, {slab.min.x + 0.3f, top, slab.max.z - 0.3f}};
    auto presents = std::make_shared<Mesh>();
    for (int i = 0; i < 4; ++i) {
        const float s = 0.16f + 0.04f * static_cast<float>(i % 2);
        const engine::Mat4 at = At(corners[i] + Vec3(0, s * 0.5f, 0), {0, 25.0f * static_cast<float>(i), 0});
        presents->Append(*Mesh::Box({s, s, s}, wraps[i]), at);
        presents->Append(*Mesh::Box({s * 1.04f, s * 1.04f, s * 0.22f}, kWhite), at);
        presents->Append(*Mesh::Box({s * 0.22f, s * 1.04f, s * 1.04f}, kWhite), at);
    }
    auto plain = engine::Material::Make(kWhite);
    Draw(Object::Create("Presents", season), presents, plain, true);

    // Flakes turn slowly around the platform: falling snow without a particle system.
    Object* snow = Object::Create("Snow", season);
    snow->transform().SetLocalPosition(slab.center());
    auto* swirl = snow->AddComponent<Rotating>();
    swirl->direction = {0, 1, 0};
    swirl->speed = 8;
    auto flake = Mesh::FacetedSphere(sizes.flakeRadius, 0, kWhite);
    auto flakes = std::make_shared<Mesh>();
    engine::Random::InitState(seed);
    const Vec3 half = (slab.max - slab.min) * 0.5f + Vec3(1.5f, 0, 1.5f);
    for (int i = 0; i < sizes.flakes; ++i) {
        const Vec3 p(engine::Random::Range(-half.x, half.x), engine::Random::Range(-0.5f, 3.5f),
                     engine::Random::Range(-half.z, half.z));
        flakes->Append(*flake, At(p));
    }
    Draw(snow, flakes, glow);
}

}  // namespace

Object* AddChristmasDecorations(Object* parent, const engine::Bounds& slab, unsigned seed,
                                const ChristmasSizes& sizes) {
    Object* season = Object::Create("ChristmasDecorations", parent);
    // Made when the season first shows them: a course's eighteen tracks of lights, presents
    // and snow are several MB of vertices, and out of season nobody sees them.
    season->AddComponent<ChristmasProp>(
        [slab, seed, sizes](Object& o) { MakeChristmasDecorations(&o, slab, seed, sizes); });
    return season;
}

}  // namespace game::scenery
