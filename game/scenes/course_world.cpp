#include "game/scenes/course_world.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/reflection_probe.h"
#include "engine/render/render_settings.h"
#include "engine/render/trail_renderer.h"
#include "engine/storage/content_folder.h"
#include "game/ball/ball.h"
#include "game/ball/ball_settings.h"
#include "game/ball/rolling_sound.h"
#include "game/camera/follow.h"
#include "game/camera/overview_camera.h"
#include "game/course/goal.h"
#include "game/course/hole_ring.h"
#include "game/course/track.h"
#include "game/scenery/cover_fade.h"
#include "game/scenery/rotating.h"
#include "game/scenery/sliding.h"
#include "game/scenery/turn_and_pause.h"
#include "game/scenes/course_scenery.h"
#include "game/scenes/track_kit/course_parser.h"
#include "game/scenes/track_kit/track_blueprint.h"

using engine::Color;
using engine::Object;
using engine::Vec3;
namespace math = engine::math;
namespace kit = game::trackkit;

namespace game {
namespace {

std::shared_ptr<engine::Mesh> ToMesh(const kit::MeshData& data) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->vertices.reserve(data.positions.size());
    for (std::size_t i = 0; i < data.positions.size(); ++i) {
        engine::Vertex v;
        v.position = data.positions[i];
        v.normal = i < data.normals.size() ? data.normals[i] : Vec3(0, 1, 0);
        v.color = i < data.colors.size() ? data.colors[i] : Color();
        mesh->vertices.push_back(v);
    }
    mesh->indices = data.indices;
    mesh->MarkChanged();
    return mesh;
}

engine::TriangleMesh ToTriangles(const kit::TriMesh& data) {
    engine::TriangleMesh mesh;
    mesh.vertices = data.positions;
    mesh.indices = data.indices;
    return mesh;
}

// A surface of the track: a render mesh and, when given, its static triangle collider.
Object* Surface(const char* name, Object* parent, const kit::MeshData& look, const kit::TriMesh* shape,
                const std::shared_ptr<engine::Material>& material, const engine::PhysicsMaterial& surface,
                int layer) {
    Object* o = Object::Create(name, parent);
    o->SetLayer(layer);
    if (!look.empty()) o->AddComponent<engine::MeshRenderer>(ToMesh(look), material);
    if (shape && !shape->empty()) {
        auto* c = o->AddComponent<engine::MeshCollider>();
        c->SetMesh(ToTriangles(*shape));
        c->SetMaterial(surface);
        c->Cook();  // here, in the track's build step, rather than all at once when the scene wakes
    }
    return o;
}

// A convex collider on its own child object, placed in the parent's frame.
engine::Collider* Shape(Object* parent, const char* name, const kit::ColliderShape& s,
                        const engine::PhysicsMaterial& surface, bool worldSpace = true) {
    Object* o = Object::Create(name, parent);
    if (worldSpace)
        o->transform().SetPositionAndRotation(s.center, s.rotation);
    else {
        o->transform().SetLocalPosition(s.center);
        o->transform().SetLocalRotation(s.rotation);
    }
    engine::Collider* collider = nullptr;
    if (s.kind == kit::ShapeKind::Box) {
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->SetSize(s.halfExtents * 2.0f);
        collider = box;
    } else {
        auto* cyl = o->AddComponent<engine::CylinderCollider>();
        cyl->SetRadius(s.halfExtents.x);
        cyl->SetHeight(s.halfExtents.y * 2.0f);
        collider = cyl;
    }
    collider->SetMaterial(surface);
    return collider;
}

// Surfaces, tuned together with the ball (see BallSettings).
const engine::PhysicsMaterial kFairway = FairwayMaterial();
const engine::PhysicsMaterial kGround{0.9f, 0.0f, 0.0f};  // rough ground: a ball stops there quickly
const engine::PhysicsMaterial kBorder = BorderMaterial();
const engine::PhysicsMaterial kProp = ObstacleMaterial();
const engine::PhysicsMaterial kBumper = BumperMaterial();

void SetSky(kit::Theme theme) {
    using engine::RenderSettings;
    RenderSettings::Reset();
    if (theme == kit::Theme::Rooftops) {
        RenderSettings::skyTop = Color::Hex(0x39468A);
        RenderSettings::skyHorizon = Color::Hex(0xF4A259);
        RenderSettings::skyBelow = Color::Hex(0x6A4A6E);
        RenderSettings::ambientSky = Color::Hex(0x9A8FC0);
        RenderSettings::ambientGround = Color::Hex(0x7A5A50);
        RenderSettings::ambientIntensity = 0.6f;
    }
}

// The city around a rooftop track: the building under its platform and a ring of towers
// below and around it, their windows lit by the sunset. One merged mesh per track (two
// draws), laid out by a fixed seed so every run shows the same skyline.
void AddCity(Object* root, const kit::TrackBlueprint& bp) {
    Vec3 lo(1e9f), hi(-1e9f);
    for (const Vec3& p : bp.platform.positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    if (lo.x > hi.x) return;
    const Vec3 centre = (lo + hi) * 0.5f;
    const Vec3 size = hi - lo;
    const Color walls[] = {Color::Hex(0x4B4F6B), Color::Hex(0x5A5470), Color::Hex(0x3F4A66), Color::Hex(0x64607A)};
    const Color lit = Color::Hex(0xFFD27A);
    auto blocks = std::make_shared<engine::Mesh>();
    auto windows = std::make_shared<engine::Mesh>();
    auto box = [&](const Vec3& c, const Vec3& s, const Color& col) {
        blocks->Append(*engine::Mesh::Box(s, col), math::Compose(c, math::Identity(), Vec3(1)));
    };
    // Under the platform: the building this roof belongs to.
    const float roofTop = lo.y;
    box({centre.x, roofTop - 6.0f, centre.z}, {size.x + 0.6f, 12.0f, size.z + 0.6f}, Color::Hex(0x55586F));
    std::uint32_t seed = 0x5EED1234u ^ static_cast<std::uint32_t>(bp.origin.x * 7 + bp.origin.z * 13);
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 22; ++i) {
        const float angle = static_cast<float>(i) / 22.0f * 2.0f * math::kPi + next() * 0.2f;
        const float radius = std::max(size.x, size.z) * 0.5f + 9.0f + next() * 18.0f;
        const float w = 2.0f + next() * 3.0f, d = 2.0f + next() * 3.0f;
        const float h = 8.0f + next() * 12.0f;
        // Tops below the roof, the farther ones a little higher: the track stays the highest
        // point near the camera and the skyline fills the horizon behind it.
        const float top = roofTop - 4.5f + (radius - 9.0f) * 0.12f + next() * 2.0f;
        const Vec3 c(centre.x + std::sin(angle) * radius, top - h * 0.5f, centre.z + std::cos(angle) * radius);
        box(c, {w, h, d}, walls[i % 4]);
        // A few lit windows on the face that looks towards the track.
        const Vec3 toTrack = glm::normalize(Vec3(centre.x - c.x, 0, centre.z - c.z));
        const bool alongX = std::abs(toTrack.x) > std::abs(toTrack.z);
        const float face = alongX ? (toTrack.x > 0 ? w : -w) * 0.5f + (toTrack.x > 0 ? 0.02f : -0.02f)
                                  : (toTrack.z > 0 ? d : -d) * 0.5f + (toTrack.z > 0 ? 0.02f : -0.02f);
        for (int row = 0; row < 6; ++row)
            for (int col = 0; col < 3; ++col) {
                if (next() < 0.45f) continue;
                const float y = top - 0.8f - static_cast<float>(row) * 1.1f;
                const float across = (static_cast<float>(col) - 1.0f) * (alongX ? d : w) * 0.28f;
                const Vec3 at = alongX ? Vec3(c.x + face, y, c.z + across) : Vec3(c.x + across, y, c.z + face);
                windows->Append(*engine::Mesh::Box(alongX ? Vec3(0.02f, 0.5f, 0.45f) : Vec3(0.45f, 0.5f, 0.02f), lit),
                                math::Compose(at, math::Identity(), Vec3(1)));
            }
    }
    blocks->MarkChanged();
    windows->MarkChanged();
    Object* city = Object::Create("City", root);
    auto* r = city->AddComponent<engine::MeshRenderer>(blocks, engine::Material::Make(Color(1, 1, 1)));
    r->castShadows = false;
    auto glow = engine::Material::Make(Color(1, 1, 1));
    glow->unlit = true;
    city->AddComponent<engine::MeshRenderer>(windows, glow)->castShadows = false;
}

Track* BuildTrack(const kit::CourseDef& course, int index, int playArea) {
    const kit::TrackBlueprint bp = kit::BuildTrackBlueprint(course, index);
    Object* root = Object::Create("Track " + std::to_string(index + 1));
    root->transform().SetPosition({0, 0, 0});

    auto vertexColoured = engine::Material::Make(Color(1, 1, 1));
    Surface("Floor", root, bp.floor, &bp.floorCollider, vertexColoured, kFairway, playArea);
    Surface("Cup", root, bp.cup, &bp.cupCollider, vertexColoured, kFairway, playArea);
    Surface("Platform", root, bp.platform, &bp.groundCollider, vertexColoured, kGround, engine::Layers::kDefault);

    Object* borders = Surface("Borders", root, bp.borders, nullptr, vertexColoured, kBorder, engine::Layers::kDefault);
    for (std::size_t i = 0; i < bp.borderColliders.size(); ++i) {
        engine::Collider* c = Shape(borders, "Border", bp.borderColliders[i], kBorder);
        c->gameObject().SetTag("Border");
    }
    // Props (trees, chimneys, the mill's body and roof) open up where they stand between the
    // camera and the ball; the floor and the borders never do.
    auto inTheWay = engine::Material::Make(Color(1, 1, 1));
    inTheWay->seeThrough = true;
    Object* decoration = Surface("Decoration", root, bp.decoration, nullptr, inTheWay, kProp,
                                 engine::Layers::kDefault);
    for (const auto& shape : bp.propColliders) Shape(decoration, "Prop", shape, kProp);

    engine::Collider* goal = Shape(root, "Goal", bp.goalTrigger, kFairway);
    goal->SetIsTrigger(true);
    goal->gameObject().SetTag("Goal");
    goal->gameObject().AddComponent<Goal>();
    auto* ring = goal->gameObject().AddComponent<HoleRing>();
    ring->holeCenter = bp.holeCenter;
    ring->holeRadius = course.kit.holeRadius;

    if (!bp.roof.empty()) {
        // Tunnel roofs: their own material, which their fade makes see-through.
        auto roofLook = engine::Material::Make(Color(1, 1, 1));
        Object* roof = Surface("Roof", root, bp.roof, nullptr, roofLook, kProp, engine::Layers::kDefault);
        const int cover = engine::Layers::Define(kCoverLayer);
        for (const auto& shape : bp.roofColliders) Shape(roof, "RoofPlate", shape, kProp)->gameObject().SetLayer(cover);
        auto* fade = roof->AddComponent<CoverFade>();
        fade->material = roofLook;
        for (const kit::ColliderShape& a : bp.roofAreas) fade->areas.push_back({a.center - a.halfExtents, a.center + a.halfExtents});
    }

    for (const kit::ColliderShape& shape : bp.bumperColliders)
        Shape(decoration, "Bumper", shape, kBumper)->gameObject().SetTag("Border");

    for (const kit::MovingObstacle& o : bp.obstacles) {
        Object* pivot = Object::Create("Obstacle", root);
        pivot->transform().SetPositionAndRotation(o.PositionAt(0), o.rotation);
        // Whole even in the way: the player times the shot by what these do.
        pivot->AddComponent<engine::MeshRenderer>(ToMesh(o.mesh), vertexColoured);
        auto* compound = pivot->AddComponent<engine::CompoundCollider>();
        std::vector<engine::CompoundCollider::Part> parts;
        for (const auto& s : o.colliders) {
            engine::CompoundCollider::Part part;
            part.center = s.center;
            part.rotation = s.rotation;
            if (s.kind == kit::ShapeKind::Box) {
                part.kind = engine::Collider::Kind::Box;
                part.size = s.halfExtents * 2.0f;
            } else {
                part.kind = engine::Collider::Kind::Cylinder;
                part.radius = s.halfExtents.x;
                part.height = s.halfExtents.y * 2.0f;
            }
            parts.push_back(part);
        }
        compound->SetParts(std::move(parts));
        // A turntable is floor the ball rolls and rests on (its vanes catch rather than throw).
        compound->SetMaterial(o.stepped ? kFairway : kBorder);
        if (o.stepped) pivot->SetLayer(playArea);
        auto* body = pivot->AddComponent<engine::Rigidbody>();
        body->SetIsKinematic(true);
        if (o.stepped) {
            auto* table = pivot->AddComponent<TurnAndPause>();
            table->base = o.rotation;
            table->schedule.step = o.turnStep;
            table->schedule.speed = o.speed;
            table->schedule.pause = o.pause;
        } else if (o.slides) {
            auto* slide = pivot->AddComponent<Sliding>();
            slide->origin = o.pivot;
            slide->axis = o.slideAxis;
            slide->travel = o.slideTravel;
            slide->speed = o.speed;
            slide->phase = o.phase;
        } else {
            auto* turn = pivot->AddComponent<Rotating>();
            turn->direction = {0, 1, 0};
            turn->speed = o.speed;
            turn->physicsRotation = true;
        }
    }

    // A flag over the hole, readable from the far end of the track (no collider: the ball
    // drops in under it).
    Object* flag = Object::Create("Flag", root);
    flag->transform().SetPosition(bp.holeCenter);
    // On the rooftops the flag is larger and cyan, the one colour the sunset sky and the
    // city behind it never show, so it stays visible from the far end of the track.
    const bool roof = course.theme == kit::Theme::Rooftops;
    const float poleRadius = roof ? 0.011f : 0.008f;
    auto pole = engine::Mesh::Cylinder(poleRadius, 0.55f, 8, Color(0.95f, 0.95f, 0.95f));
    // Under a pixel wide from the far end of the track: kept a pixel wide, or it breaks up.
    auto poleMaterial = std::make_shared<engine::Material>(*vertexColoured);
    poleMaterial->thinWidth = 2 * poleRadius;
    auto cloth = std::make_shared<engine::Mesh>();
    const Color red = roof ? Color::Hex(0x4FE3EA) : Color::Hex(0xE86A5A);
    const float clothLength = roof ? 0.26f : 0.2f, clothLow = roof ? 0.4f : 0.43f;
    const float clothMid = 0.5f * (0.55f + clothLow);
    cloth->AddTriangle({0, 0.55f, 0}, {clothLength, clothMid, 0}, {0, clothLow, 0}, {0, 0, -1}, red);
    cloth->AddTriangle({0, 0.55f, 0}, {0, clothLow, 0}, {clothLength, clothMid, 0}, {0, 0, 1}, red);
    cloth->MarkChanged();
    Object* poleObject = Object::Create("Pole", flag);
    poleObject->transform().SetLocalPosition({0, 0.275f, 0});
    poleObject->AddComponent<engine::MeshRenderer>(pole, poleMaterial);
    Object::Create("Cloth", flag)->AddComponent<engine::MeshRenderer>(cloth, vertexColoured);

    if (course.theme == kit::Theme::Rooftops) AddCity(root, bp);
    scenery::AddTrackScenery(root, course.theme, bp, index);

    Object* start = Object::Create("Start", root);
    start->transform().SetPositionAndRotation(bp.start.position, bp.start.rotation);

    // The overview: a camera that stays put and follows a point along the waypoints.
    Object* overview = Object::Create("Overview", root);
    overview->transform().SetPosition(bp.overviewCamera);
    if (!bp.overviewWaypoints.empty()) overview->transform().LookAt(bp.overviewWaypoints.front());
    auto* overviewCam = overview->AddComponent<engine::Camera>();
    overviewCam->SetFieldOfView(55);
    overviewCam->SetEnabled(false);
    Object* waypoints = Object::Create("Waypoints", root);
    for (const Vec3& p : bp.overviewWaypoints) {
        Object* w = Object::Create("Waypoint", waypoints);
        w->transform().SetPosition(p);
    }
    waypoints->AddComponent<OverviewPath>();
    auto* flight = overview->AddComponent<OverviewCamera>();
    flight->waypointContainer = waypoints;
    flight->speed = 2.5f;

    // Leaving this volume sends the ball back to the start.
    auto* leave = root->AddComponent<engine::BoxCollider>();
    leave->SetIsTrigger(true);
    leave->SetCenter(bp.leaveVolume.center);
    leave->SetSize(bp.leaveVolume.halfExtents * 2.0f);

    auto* track = root->AddComponent<Track>();
    track->start = start;
    track->par = bp.par;
    track->title = bp.name;
    track->overviewCamera = flight;
    return track;
}

}  // namespace

std::shared_ptr<engine::AudioClip> LoadSound(const char* name) {
    return engine::AudioClip::Load(engine::ContentFolder::File("sounds") / name);
}

CourseWorld BuildCourseWorld(const std::filesystem::path& courseFile, const CourseWorldSettings& settings) {
    CourseWorld world;
    BuildCourseWorldInSteps(courseFile, world, settings).RunToEnd();
    return world;
}

engine::BuildSteps BuildCourseWorldInSteps(std::filesystem::path courseFile, CourseWorld& world,
                                           CourseWorldSettings settings) {
    const int playArea = engine::Layers::Define("PlayArea");
    kit::CourseResult parsed = kit::LoadCourseFile(courseFile);
    const kit::Theme theme = parsed.ok() ? parsed.course->theme : kit::Theme::Park;
    SetSky(theme);
    scenery::AddCourseSun(theme);
    scenery::AddCourseAmbientClock();
    if (parsed.ok()) {
        const int count = static_cast<int>(parsed.course->tracks.size());
        for (int i = 0; i < count; ++i) {
            if (settings.onlyTrack >= 0 && i != settings.onlyTrack) continue;
            world.tracks.emplace_back(BuildTrack(*parsed.course, i, playArea));
            co_yield static_cast<float>(i + 1) / static_cast<float>(count + 1);
        }
    }

    // The ball: glossy white, a short trail, a probe for its reflections on child 0.
    Object* ballObject = Object::Create("Ball");
    ballObject->SetTag("Player");
    if (!world.tracks.empty())
        if (Object* start = world.tracks.front()->GetStart()) ballObject->transform().SetPosition(start->transform().position());
    // The low orange sun leaves a white ball dull on the rooftops: it is lifted there so it
    // reads against the fairway as it does by day.
    const float ballLift = theme == kit::Theme::Rooftops ? 1.3f : 1.0f;
    auto ballLook = engine::Material::Make(Color(ballLift, ballLift, ballLift));
    ballLook->specular = 0.8f;
    ballLook->smoothness = 0.85f;
    ballLook->reflectivity = 0.25f;
    ballLook->vertexColors = false;
    ballObject->AddComponent<engine::MeshRenderer>(engine::Mesh::Sphere(settings.ball.radius, 24, 16), ballLook);
    auto* sphere = ballObject->AddComponent<engine::SphereCollider>();
    auto* body = ballObject->AddComponent<engine::Rigidbody>();
    settings.ball.ApplyTo(*body, *sphere);
    auto* audio = ballObject->AddComponent<engine::AudioSource>();
    if (engine::AudioSystem* sys = engine::AudioSystem::Current())
        if (sys->mainMixer()) audio->SetOutputAudioMixerGroup(sys->mainMixer()->FindGroup("SFX"));
    auto* trail = ballObject->AddComponent<engine::TrailRenderer>();
    trail->time = 0.35f;
    trail->startWidth = settings.ball.radius * 1.2f;
    Object* probe = Object::Create("Probe", ballObject);
    probe->AddComponent<engine::ReflectionProbe>();
    scenery::AddBallScenery(ballObject, settings.ball.radius);

    // The follow rig: on the ball, turning about up; its child 0 carries the camera.
    Object* rig = Object::Create("CameraRig");
    rig->transform().SetPosition(ballObject->transform().position());
    if (!world.tracks.empty())
        if (Object* start = world.tracks.front()->GetStart()) rig->transform().SetRotation(start->transform().rotation());
    auto* line = rig->AddComponent<engine::LineRenderer>();
    line->useWorldSpace = false;
    line->SetPositions({{0, 0.005f, 0.12f}, {0, 0.005f, 0.9f}});
    line->startWidth = 0.025f;
    line->endWidth = 0.012f;
    line->dashLength = 0.06f;
    line->gapLength = 0.045f;
    line->startColor = Color(1, 1, 1, 0.95f);
    line->endColor = Color(1, 1, 1, 0.35f);
    Object* cameraObject = Object::Create("MainCamera", rig);
    cameraObject->SetTag("MainCamera");
    const float pitch = settings.cameraPitch * math::kDeg2Rad;
    cameraObject->transform().SetLocalPosition(
        {0, std::sin(pitch) * settings.cameraDistance, -std::cos(pitch) * settings.cameraDistance});
    cameraObject->transform().SetLocalRotation(math::Euler(settings.cameraPitch, 0, 0));
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetFieldOfView(settings.cameraFov);
    camera->narrowScreenAspect = 16.0f / 9.0f;  // a phone held upright still sees the track's width
    camera->SetClipPlanes(0.05f, 200.0f);
    camera->seeThroughRadius = 0.3f;  // Follow keeps its target on the ball
    auto* follow = rig->AddComponent<Follow>();
    follow->target = ballObject;
    follow->minVerticalRotationAngle = 8;
    follow->maxVerticalRotationAngle = 65;
    // A swipe across the screen's shorter side tilts 50 degrees and turns 100.
    follow->verticalRotationSpeed = 1;
    follow->horizontalRotationSpeed = 1;
    follow->zoomedInFOV = 32;
    follow->zoomedInRotationX = 18;
    follow->zoomTime = 0.25f;

    auto* ball = ballObject->AddComponent<Ball>();
    ball->maxStrength = settings.maxStrength;
    ball->cameraPivot = rig;
    ball->hitSound = LoadSound("hit.ogg");
    ball->holeSound = LoadSound("hole.ogg");
    ball->collisionSound = LoadSound("border.ogg");
    ball->collisionStoneSound = LoadSound("stone.ogg");
    auto* rolling = ballObject->AddComponent<RollingSound>();
    rolling->clip = LoadSound("roll_loop.ogg");
    rolling->radius = settings.ball.radius;

    world.ball = ball;
    world.follow = follow;
    world.rig = rig;
}

}  // namespace game
