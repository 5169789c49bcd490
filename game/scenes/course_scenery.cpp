#include "game/scenes/course_scenery.h"

#include <algorithm>
#include <memory>

#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "game/scenery/ambient_clock.h"
#include "game/scenery/following_prop.h"
#include "game/scenery/ground_shadow.h"
#include "game/scenery/seasonal_prop.h"
#include "game/scenery/sun_control.h"
#include "game/scenes/scenery_dressing.h"
#include "game/scenes/track_kit/track_blueprint.h"

using engine::Color;
using engine::Mesh;
using engine::Object;
using engine::Vec3;
namespace math = engine::math;
namespace kit = game::trackkit;

namespace game::scenery {

Object* AddCourseSun(kit::Theme theme) {
    Object* sun = nullptr;
    if (theme == kit::Theme::Rooftops) {
        // The sunset stays put: low and long shadows.
        sun = Object::Create("Sun");
        sun->transform().SetRotation(math::Euler(24, -35, 0));
    } else {
        // Slow enough that a track's shadows barely move while it is played (a full turn
        // takes about twenty-four minutes), yet the afternoon goes by over a course.
        Object* pivot = Object::Create("SunPivot");
        pivot->transform().SetRotation(math::Euler(0, 30, 0));
        pivot->AddComponent<SunControl>()->sunRotationSpeed_y = 0.25f;
        sun = Object::Create("Sun", pivot);
        sun->transform().SetLocalRotation(math::Euler(55, 0, 0));
    }
    auto* light = sun->AddComponent<engine::Light>();
    if (theme == kit::Theme::Rooftops) {
        light->color = Color::Hex(0xFFB070);
        light->intensity = 1.05f;
    } else {
        light->color = Color(1.0f, 0.97f, 0.9f);
    }
    return sun;
}

void AddTrackScenery(Object* trackRoot, kit::Theme theme, const kit::TrackBlueprint& bp, int trackIndex) {
    const kit::MeshData& ground = bp.platform.empty() ? bp.floor : bp.platform;
    if (ground.positions.empty()) return;
    engine::Bounds slab{Vec3(1e30f), Vec3(-1e30f)};
    for (const Vec3& p : ground.positions) {
        slab.min = glm::min(slab.min, p);
        slab.max = glm::max(slab.max, p);
    }
    // Lower than behind the menu: seen from the track they must read as sky, not as rocks
    // beside the platform.
    if (theme == kit::Theme::Park) AddCloudLayer(trackRoot, slab, 1.5f);
    // The camera stands on the track: small bulbs close together, fine snow.
    ChristmasSizes close;
    close.bulbRadius = 0.022f;
    close.bulbSpacing = 0.28f;
    close.flakeRadius = 0.012f;
    close.flakes = 160;
    AddChristmasDecorations(trackRoot, slab, static_cast<unsigned>(trackIndex) + 11, close);
}

namespace {
// A Santa hat sized for a ball of `r`, its brim resting on the ball's top, a little askew.
std::shared_ptr<Mesh> SantaHat(float r) {
    const Color red = Color::Hex(0xD62828);
    const Color white(1, 1, 1, 1);
    auto hat = std::make_shared<Mesh>();
    const engine::Mat4 tilt = math::Compose(Vec3(0, r * 0.78f, 0), math::Euler(0, 0, -14), Vec3(1));
    hat->Append(*Mesh::Cylinder(r * 0.82f, r * 0.3f, 16, white), tilt);
    hat->Append(*Mesh::Cone(r * 0.7f, r * 1.5f, 14, red), tilt * math::Compose(Vec3(0, r * 0.15f, 0), math::Identity(), Vec3(1)));
    hat->Append(*Mesh::Sphere(r * 0.24f, 10, 8, white), tilt * math::Compose(Vec3(0, r * 1.65f, 0), math::Identity(), Vec3(1)));
    hat->MarkChanged();
    return hat;
}
}  // namespace

void AddBallScenery(Object* ball, float ballRadius) {
    const Vec3 at = ball->transform().position();

    // The projector rides on the ball's centre; its blob lies on the ground under it.
    Object* projector = Object::Create("BallShadow");
    projector->transform().SetPosition(at);
    projector->AddComponent<FollowShadowProjector>()->target = ball;
    auto* shadow = projector->AddComponent<GroundShadow>();
    shadow->lift = ballRadius;
    shadow->radius = ballRadius * 1.6f;
    shadow->fadeHeight = ballRadius * 12;

    // The hat follows the ball's position only, so it stays upright while the ball rolls.
    Object* hatHolder = Object::Create("BallHat");
    hatHolder->transform().SetPosition(at);
    hatHolder->AddComponent<FollowingProp>()->target = ball;
    Object* hat = Object::Create("SantaHat", hatHolder);
    hat->AddComponent<ChristmasProp>();
    hat->AddComponent<engine::MeshRenderer>(SantaHat(ballRadius), engine::Material::Make(Color(1, 1, 1, 1)));
}

void AddCourseAmbientClock() {
    auto* clock = Object::Create("AmbientClock")->AddComponent<AmbientClock>();
    clock->freezeWhenIdle = true;
    clock->quietSeconds = 0.4f;  // soon after the ball stops or the finger lifts
}

}  // namespace game::scenery
