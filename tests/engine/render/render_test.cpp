// Rendering behaviour that needs no picture: cameras, quality levels, trails, the null
// device, meshes.

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/quality_settings.h"
#include "engine/render/reflection_probe.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/render/trail_renderer.h"

using engine::Object;
using engine::Vec3;

namespace {

struct Headless {
    engine::Engine engine;
    engine::RenderSystem& renderer = engine.AddSystem<engine::RenderSystem>();
    Headless() { engine.CreateEmptyScene("Test"); }
};

engine::Camera* AddCamera(const char* name, const char* tag = nullptr) {
    Object* o = Object::Create(name);
    if (tag) o->SetTag(tag);
    return o->AddComponent<engine::Camera>();
}

}  // namespace

TEST(Camera, MainIsTheEnabledTaggedCameraElseTheFirstEnabled) {
    Headless h;
    EXPECT_EQ(engine::Camera::main(), nullptr);
    engine::Camera* other = AddCamera("Other");
    engine::Camera* tagged = AddCamera("Main", "MainCamera");
    EXPECT_EQ(engine::Camera::main(), tagged);
    tagged->SetEnabled(false);
    EXPECT_EQ(engine::Camera::main(), other);
    other->gameObject().SetActive(false);
    EXPECT_EQ(engine::Camera::main(), nullptr);
    tagged->SetEnabled(true);
    EXPECT_EQ(engine::Camera::main(), tagged);
}

TEST(Camera, WorldToScreenUsesTheEngineAxes) {
    Headless h;
    engine::Screen::SetSize(1280, 720);
    engine::Camera* cam = AddCamera("Cam");
    // At the origin looking along +z: +x is to the right, +y up, in front means z > 0.
    const Vec3 centre = cam->WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 640, 0.01);
    EXPECT_NEAR(centre.y, 360, 0.01);
    EXPECT_NEAR(centre.z, 10, 1e-4);
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 10}).x, 640);
    EXPECT_GT(cam->WorldToScreenPoint({0, 1, 10}).y, 360);
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -10}).z, 0);
    // Turned right by 90 degrees it looks along +x.
    cam->transform().SetEulerAngles({0, 90, 0});
    EXPECT_NEAR(cam->WorldToScreenPoint({10, 0, 0}).x, 640, 0.01);
    EXPECT_GT(cam->WorldToScreenPoint({10, 0, -1}).x, 640);  // -z is on the right now
}

TEST(QualitySettings, LevelsHaveNamesAndClampRequests) {
    engine::QualitySettings::Reset();
    EXPECT_EQ(engine::QualitySettings::names(), (std::vector<std::string>{"Low", "Medium", "High", "Ultra"}));
    struct Case {
        int requested, inEffect;
        bool probes;
        engine::ShadowQuality shadows;
    };
    const Case cases[] = {
        {0, 0, false, engine::ShadowQuality::Off},     // Low
        {1, 1, false, engine::ShadowQuality::Hard},    // Medium
        {2, 2, true, engine::ShadowQuality::Soft},     // High
        {3, 3, true, engine::ShadowQuality::VerySoft}, // Ultra
        {9, 3, true, engine::ShadowQuality::VerySoft}, // above the top: the top
        {-4, 0, false, engine::ShadowQuality::Off},    // below 0: the bottom
    };
    for (const Case& c : cases) {
        engine::QualitySettings::SetQualityLevel(c.requested);
        EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), c.inEffect) << c.requested;
        EXPECT_EQ(engine::QualitySettings::realtimeReflectionProbes(), c.probes) << c.requested;
        EXPECT_EQ(engine::QualitySettings::shadows(), c.shadows) << c.requested;
    }
    engine::QualitySettings::Reset();
}

TEST(TrailRenderer, FollowsItsObjectFadesAndClears) {
    Headless h;
    Object* ball = Object::Create("Ball");
    auto* trail = ball->AddComponent<engine::TrailRenderer>();
    trail->time = 0.5f;
    for (int i = 0; i < 5; ++i) {
        ball->transform().SetPosition({static_cast<float>(i), 0, 0});
        h.engine.Frame(0.1f);
    }
    EXPECT_EQ(trail->positionCount(), 5);
    EXPECT_EQ(trail->GetPosition(4), Vec3(4, 0, 0));

    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
    ball->transform().SetPosition({20, 0, 0});  // a teleport after the clear
    h.engine.Frame(0.1f);
    ASSERT_EQ(trail->positionCount(), 1);
    EXPECT_EQ(trail->GetPosition(0), Vec3(20, 0, 0));

    for (int i = 0; i < 7; ++i) h.engine.Frame(0.1f);  // standing still: the point expires
    EXPECT_EQ(trail->positionCount(), 1) << "the object's own spot is sampled again";
    EXPECT_GE(trail->points().front().born, engine::Time::time - 0.5);
}

TEST(RenderSystem, HeadlessGathersTheSceneAndHasNoPicture) {
    Headless h;
    AddCamera("Cam", "MainCamera")->transform().SetPosition({0, 0, -5});
    Object* box = Object::Create("Box");
    box->AddComponent<engine::MeshRenderer>(engine::Mesh::Box({1, 1, 1}), nullptr);
    Object* hidden = Object::Create("Hidden");
    hidden->AddComponent<engine::MeshRenderer>(engine::Mesh::Box({1, 1, 1}), nullptr);
    hidden->SetActive(false);
    auto* probe = Object::Create("Probe")->AddComponent<engine::ReflectionProbe>();
    int overlayCalls = 0;
    h.renderer.AddOverlayPass(0, [&](engine::OverlayBatch&) { ++overlayCalls; });
    probe->RenderProbe();
    h.engine.Frame(0.1f);

    EXPECT_TRUE(h.renderer.lastFrame().hasCamera);
    EXPECT_EQ(h.renderer.lastFrame().opaque.size(), 1u);
    EXPECT_EQ(overlayCalls, 1);
    EXPECT_EQ(probe->renderCount(), 1);
    EXPECT_FALSE(probe->renderPending());

    engine::LogCapture log;
    engine::Log::SetEchoToStderr(false);
    EXPECT_FALSE(h.renderer.SaveScreenshot("/tmp/never-written.png"));
    engine::Log::SetEchoToStderr(true);
    EXPECT_TRUE(log.Contains("no picture for a screenshot"));
}

TEST(Mesh, ShapesFaceOutwards) {
    // Every triangle's corners run clockwise seen from outside (the engine's front side),
    // i.e. cross(b - a, c - a) points away from the shape's centre.
    const std::pair<const char*, std::shared_ptr<engine::Mesh>> shapes[] = {
        {"box", engine::Mesh::Box({1, 2, 3})},
        {"rounded box", engine::Mesh::RoundedBox({1, 1, 1}, 0.2f, 3)},
        {"sphere", engine::Mesh::Sphere(1)},
        {"faceted sphere", engine::Mesh::FacetedSphere(1, 1)},
        {"cylinder", engine::Mesh::Cylinder(1, 2)},
    };
    for (const auto& [name, mesh] : shapes) {
        ASSERT_FALSE(mesh->indices.empty()) << name;
        int inward = 0;
        for (std::size_t i = 0; i < mesh->indices.size(); i += 3) {
            const Vec3 a = mesh->vertices[mesh->indices[i]].position, b = mesh->vertices[mesh->indices[i + 1]].position,
                       c = mesh->vertices[mesh->indices[i + 2]].position;
            if (glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f) <= 0) ++inward;
        }
        EXPECT_EQ(inward, 0) << name;
        EXPECT_NEAR(mesh->bounds().center().y, 0, 1e-4) << name;
    }
    const auto plane = engine::Mesh::Plane({2, 4});
    EXPECT_EQ(plane->bounds().size(), Vec3(2, 0, 4));
}
