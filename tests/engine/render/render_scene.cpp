/*
 * Builds two fixed scenes for rendering: a small one whose key objects are returned in a
 * TestScene, and a larger golf-like course that returns nothing. Both builders first reset the
 * render settings, then assemble the scene from shared helpers that create an object, attach its
 * components and place it. Positions are worked out by hand so that surfaces meet or overlap
 * slightly around a playing surface at y = 0, so changing one size usually means changing its
 * neighbours too.
 */
#include "tests/engine/render/render_scene.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/reflection_probe.h"
#include "engine/render/render_settings.h"
#include "engine/render/trail_renderer.h"

namespace render_scene {

using engine::Color;
using engine::Material;
using engine::Mesh;
using engine::MeshRenderer;
using engine::Object;
using engine::Vec3;

namespace {

// The position is local: with a parent it is an offset that follows the parent's scale and
// rotation. Callers may pass one material to several objects, which then share it.
Object* Solid(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material, Vec3 position,
              Object* parent = nullptr) {
    Object* o = Object::Create(name, parent);
    o->AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
    o->transform().SetLocalPosition(position);
    return o;
}

// The argument is the direction the light travels, not the direction towards the sun, so a
// negative y shines downwards. It must not be zero, since normalizing a zero vector gives no
// usable direction.
Object* Sun(Vec3 travel) {
    Object* sun = Object::Create("Sun");
    sun->transform().SetRotation(engine::math::LookRotation(glm::normalize(travel)));
    sun->AddComponent<engine::Light>();
    return sun;
}

Object* Ball(Vec3 position) {
    auto glossy = Material::Make(Color::Hex(0xFFFFFF));
    glossy->specular = 0.8f;
    glossy->smoothness = 0.85f;
    glossy->reflectivity = 0.25f;
    Object* ball = Solid("Ball", Mesh::Sphere(0.15f, 24, 16), glossy, position);
    ball->SetTag("Player");
    // Parented to the ball, so the probe moves with it.
    Object* probe = Object::Create("Probe", ball);
    probe->AddComponent<engine::ReflectionProbe>();
    auto* trail = ball->AddComponent<engine::TrailRenderer>();
    trail->startWidth = 0.22f;
    return ball;
}

Object* AimLine(Vec3 from, Vec3 to) {
    Object* o = Object::Create("AimLine");
    auto* line = o->AddComponent<engine::LineRenderer>();
    // The points are world coordinates, so the object's own transform can stay at its default.
    line->useWorldSpace = true;
    line->positions = {from, to};
    line->startWidth = line->endWidth = 0.07f;
    line->startColor = Color(1, 1, 1, 0.95f);
    line->endColor = Color(1, 1, 1, 0.35f);
    line->dashLength = 0.18f;
    line->gapLength = 0.12f;
    return o;
}

}  // namespace

TestScene BuildTestScene() {
    engine::RenderSettings::Reset();
    TestScene s;
    auto grass = Material::Make(Color::Hex(0x6DBE45));
    grass->specular = 0.05f;
    // 0.6 tall and centred at -0.3, which puts the top at y = 0, where the unit box centred at 0.5
    // rests.
    Solid("Ground", Mesh::RoundedBox({10, 0.6f, 10}, 0.15f, 3), grass, {0, -0.3f, 0});
    auto red = Material::Make(Color::Hex(0xE53935));
    s.box = Solid("Box", Mesh::Box({1, 1, 1}), red, {0, 0.5f, 0});
    s.ball = Ball({-1.6f, 0.15f, -0.6f});
    // Raised to 0.02 so the line does not coincide with the ground and flicker.
    AimLine({-1.6f, 0.02f, -0.6f}, {-1.6f, 0.02f, 2.4f});
    s.sun = Sun({1, -1.2f, 0.6f});

    s.camera = Object::Create("Camera");
    s.camera->SetTag("MainCamera");
    s.camera->transform().SetPosition({0, 5, -9});
    // Aiming depends on the camera's position, so the position is set first.
    s.camera->transform().LookAt({0, 0.5f, 0});
    s.camera->AddComponent<engine::Camera>();

    s.skyCamera = Object::Create("SkyCamera");
    s.skyCamera->transform().SetPosition({0, 5, -9});
    auto* sky = s.skyCamera->AddComponent<engine::Camera>();
    // Shares the main camera's position but starts disabled and untagged, so a caller has to use
    // it explicitly.
    sky->SetEnabled(false);
    return s;
}

// A props count of zero or less skips the scattered props and still builds the course, island, sun
// and camera.
void BuildCourseScene(int props) {
    engine::RenderSettings::Reset();
    // Fairway: a soft checker of two greens on a floating slab, wooden borders around it.
    auto fairway = std::make_shared<Mesh>();
    const int tilesX = 6, tilesZ = 14;
    const float tile = 1.0f;
    for (int x = 0; x < tilesX; ++x)
        for (int z = 0; z < tilesZ; ++z) {
            // Centres the grid on the origin: x0 runs from -3 to 2 and z0 from -7 to 6, so the
            // tiles cover -3..3 by -7..7.
            const float x0 = (static_cast<float>(x) - tilesX * 0.5f) * tile, z0 = (static_cast<float>(z) - tilesZ * 0.5f) * tile;
            const Color c = ((x + z) % 2 == 0) ? Color::Hex(0x6DBE45) : Color::Hex(0x62B03C);
            fairway->AddQuad({x0, 0, z0}, {x0 + tile, 0, z0}, {x0 + tile, 0, z0 + tile}, {x0, 0, z0 + tile}, {0, 1, 0}, c);
        }
    fairway->MarkChanged();
    auto plain = Material::Make(Color(1, 1, 1));
    plain->specular = 0.04f;
    Solid("Fairway", fairway, plain, {0, 0, 0});
    // The top lies at -0.61 + 0.6 = -0.01, just under the fairway, so the two surfaces do not
    // fight for depth.
    Solid("Slab", Mesh::RoundedBox({tilesX + 0.6f, 1.2f, tilesZ + 0.6f}, 0.25f, 3, Color::Hex(0x8A6A48)), plain,
          {0, -0.61f, 0});
    auto wood = Material::Make(Color::Hex(0xB07A46));
    wood->specular = 0.08f;
    // Border centre lines, 3.15 and 7.15. With 0.3 thick borders the inner faces meet the tile
    // edge at 3 and 7, and the outer faces line up with the slab at 3.3 and 7.3.
    const float hx = tilesX * 0.5f + 0.15f, hz = tilesZ * 0.5f + 0.15f;
    Solid("BorderLeft", Mesh::RoundedBox({0.3f, 0.35f, tilesZ + 0.6f}, 0.08f, 2), wood, {-hx, 0.17f, 0});
    Solid("BorderRight", Mesh::RoundedBox({0.3f, 0.35f, tilesZ + 0.6f}, 0.08f, 2), wood, {hx, 0.17f, 0});
    Solid("BorderBack", Mesh::RoundedBox({tilesX + 0.6f, 0.35f, 0.3f}, 0.08f, 2), wood, {0, 0.17f, hz});
    Solid("BorderFront", Mesh::RoundedBox({tilesX + 0.6f, 0.35f, 0.3f}, 0.08f, 2), wood, {0, 0.17f, -hz});
    // The hole: a dark disc with a flag.
    auto dark = Material::Make(Color::Hex(0x2E3B2A));
    Solid("Hole", Mesh::Cylinder(0.22f, 0.02f, 20), dark, {0, 0.005f, 5});
    auto pole = Material::Make(Color::Hex(0xF4F4F4));
    Solid("FlagPole", Mesh::Cylinder(0.025f, 1.6f, 8), pole, {0, 0.8f, 5});
    auto flag = Material::Make(Color::Hex(0xE86A5A));
    flag->doubleSided = true;
    // The near edge is at 0.26 - 0.25 = 0.01, inside the pole's radius of 0.025, so the flag looks
    // attached.
    Solid("Flag", Mesh::Box({0.5f, 0.32f, 0.02f}), flag, {0.26f, 1.43f, 5});

    Ball({0.4f, 0.15f, -4.5f});
    AimLine({0.4f, 0.02f, -4.5f}, {0.1f, 0.02f, -1.5f});

    // Props around the platform: trees (trunk and faceted crown), bushes, rocks, flowers.
    engine::Random::InitState(7);
    auto trunk = Material::Make(Color::Hex(0x8A5A30));
    auto leaves = Material::Make(Color(1, 1, 1));
    leaves->specular = 0.03f;
    auto rock = Material::Make(Color::Hex(0xA7A29A));
    auto flower = Material::Make(Color::Hex(0xF2C94C));
    auto roof = Material::Make(Color::Hex(0xE86A5A));
    for (int i = 0; i < props; ++i) {
        const float side = (i % 2 == 0) ? -1.0f : 1.0f;
        // The loop draws x, z, scale and yaw in this order from the fixed seed; adding or
        // reordering draws changes the layout. Here |x| falls between 4.05 and 7.35, clear of the
        // borders and within the island's half width of 8.
        const float x = side * engine::Random::Range(hx + 0.9f, hx + 4.2f);
        const float z = engine::Random::Range(-hz + 0.5f, hz + 3.5f);
        const float s = engine::Random::Range(0.7f, 1.3f);
        Object* prop = Object::Create("Prop");
        prop->transform().SetPosition({x, -0.1f, z});  // on the island's top
        prop->transform().SetLocalScale({s, s, s});
        prop->transform().SetEulerAngles({0, engine::Random::Range(0.0f, 360.0f), 0});
        // Two of every five props are trees. Side follows i % 2, so kind and side together repeat
        // every ten props.
        switch (i % 5) {
        case 0:
        case 1: {
            Solid("Trunk", Mesh::Cylinder(0.1f, 1.0f, 8), trunk, {0, 0.5f, 0}, prop);
            const Color green = (i % 3 == 0) ? Color::Hex(0x4E9A3A) : Color::Hex(0x5FAE45);
            // The crown starts at 1.35 - 0.6 = 0.75, below the trunk's top at 1.0, which leaves no
            // gap. Its green is stored in the mesh, letting crowns and bushes share the white
            // leaves material.
            Solid("Crown", Mesh::FacetedSphere(0.6f, 1, green), leaves, {0, 1.35f, 0}, prop);
            break;
        }
        case 2: Solid("Bush", Mesh::FacetedSphere(0.4f, 1, Color::Hex(0x58A83F)), leaves, {0, 0.25f, 0}, prop); break;
        case 3: Solid("Rock", Mesh::FacetedSphere(0.3f, 0), rock, {0, 0.12f, 0}, prop); break;
        default:
            Solid("Shed", Mesh::Box({0.7f, 0.5f, 0.6f}, Color::Hex(0xF3EBDD)), plain, {0, 0.25f, 0}, prop);
            Solid("Roof", Mesh::Cone(0.55f, 0.4f, 4), roof, {0, 0.5f, 0}, prop);
            Solid("Flower", Mesh::Sphere(0.06f, 8, 6), flower, {0.45f, 0.06f, 0.2f}, prop);
            break;
        }
    }
    // The floating island the track and its props stand on.
    auto meadow = Material::Make(Color::Hex(0x8BCB5E));
    meadow->specular = 0.02f;
    // The top is at -0.5 + 0.4 = -0.1, the height given to the props; change them together.
    Solid("Island", Mesh::RoundedBox({tilesX + 10.0f, 0.8f, tilesZ + 7.0f}, 0.35f, 3), meadow, {0, -0.5f, 1.0f});
    // Its top at -0.8 reaches into the island, whose underside is at -0.9, hiding the seam.
    Solid("IslandRock", Mesh::RoundedBox({tilesX + 9.0f, 2.2f, tilesZ + 6.0f}, 0.6f, 3, Color::Hex(0x9C7A55)), plain,
          {0, -1.9f, 1.0f});
    Sun({0.55f, -1.0f, 0.75f});
    Object* camera = Object::Create("Camera");
    camera->SetTag("MainCamera");
    camera->transform().SetPosition({-7.5f, 9.5f, -16.0f});
    camera->transform().LookAt({0, -0.5f, 0.5f});
    camera->AddComponent<engine::Camera>()->SetFieldOfView(50);
}

}  // namespace render_scene
