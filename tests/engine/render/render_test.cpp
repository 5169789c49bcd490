// Rendering behaviour that needs no picture: cameras, quality levels, trails, the null
// device, meshes.

#include <cmath>
#include <functional>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/frustum.h"
#include "engine/render/line_renderer.h"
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

// Engine and render system without a window, shared by the tests that need a scene. The member
// order matters: `engine` is declared first because the initialiser of `renderer` already calls
// it. The constructor body runs after both, so the scene is created with the render system in
// place.
struct Headless {
    engine::Engine engine;
    engine::RenderSystem& renderer = engine.AddSystem<engine::RenderSystem>();
    Headless() { engine.CreateEmptyScene("Test"); }
};

// Without a tag the object keeps its default one, which is how the tests get a camera that is
// enabled but is not the main one.
engine::Camera* AddCamera(const char* name, const char* tag = nullptr) {
    Object* o = Object::Create(name);
    if (tag) o->SetTag(tag);
    return o->AddComponent<engine::Camera>();
}

}  // namespace

// Walks one pair of cameras through the choice. "Other" is created first, so the tagged camera
// wins by its tag and not by its age.
TEST(Camera, MainIsTheEnabledTaggedCameraElseTheFirstEnabled) {
    Headless h;
    EXPECT_EQ(engine::Camera::main(), nullptr);
    engine::Camera* other = AddCamera("Other");
    engine::Camera* tagged = AddCamera("Main", "MainCamera");
    EXPECT_EQ(engine::Camera::main(), tagged);
    tagged->SetEnabled(false);
    EXPECT_EQ(engine::Camera::main(), other);
    // Deactivating the object rules a camera out just as disabling the component does. With the
    // tagged one still disabled, no candidate is left and the answer is null, not a stale pointer.
    other->gameObject().SetActive(false);
    EXPECT_EQ(engine::Camera::main(), nullptr);
    tagged->SetEnabled(true);
    EXPECT_EQ(engine::Camera::main(), tagged);
}

// A camera told to widen on narrow screens keeps its view on wide ones and gives a tall
// phone back part of the width, never a fish-eye.
TEST(Camera, NarrowScreensWidenTheViewWhenAsked) {
    Headless h;
    engine::Camera* cam = AddCamera("Cam");
    cam->SetFieldOfView(55);
    // The setting is still untouched here, so even an upright phone's aspect of about 0.46 gets
    // the plain 55 degrees.
    EXPECT_FLOAT_EQ(cam->EffectiveFieldOfView(1080.0f / 2340.0f), 55) << "off unless asked";
    cam->narrowScreenAspect = 16.0f / 9.0f;
    struct Case {
        float aspect;
        float fov;  // degrees, vertical
    };
    // The tangent of the half angle grows by the square root of reference over aspect. For 4:3
    // that is sqrt(1.333) = 1.155, so 0.521 becomes 0.601 and the view about 62 degrees. For the
    // upright phone it is sqrt(3.85) = 1.96, giving 1.02 and about 91.2 degrees. The sliver would
    // come to about 131 degrees, which is where the cap of 100 takes over.
    const Case cases[] = {
        {2340.0f / 1080.0f, 55},   // wider than the reference: as set
        {16.0f / 9.0f, 55},
        {4.0f / 3.0f, 2 * std::atan(std::tan(27.5f * engine::math::kDeg2Rad) * std::sqrt(4.0f / 3.0f)) * engine::math::kRad2Deg},
        {1080.0f / 2340.0f, 91.2f},  // a phone held upright
        {0.1f, 100},               // a sliver: capped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.aspect);
        EXPECT_NEAR(cam->EffectiveFieldOfView(c.aspect), c.fov, 0.2f);
    }
    // The projection draws with it: the horizontal extent at a distance of 1 grows.
    const engine::Mat4 upright = cam->ProjectionMatrix(1080.0f / 2340.0f);
    // Element [1][1] of a perspective matrix is the cotangent of half the vertical angle. Its
    // inverse is therefore the vertical half extent at distance 1: about 1.02 here against 0.52 at
    // 55 degrees. The horizontal extent is that times the aspect, so it grows by the same factor.
    EXPECT_NEAR(1.0f / upright[1][1], std::tan(91.2f * 0.5f * engine::math::kDeg2Rad), 0.01f);
}

TEST(Camera, WorldToScreenUsesTheEngineAxes) {
    Headless h;
    // The expected pixels follow from this size: the middle of 1280x720 is (640, 360).
    engine::Screen::SetSize(1280, 720);
    engine::Camera* cam = AddCamera("Cam");
    // At the origin looking along +z: +x is to the right, +y up, in front means z > 0.
    const Vec3 centre = cam->WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 640, 0.01);
    EXPECT_NEAR(centre.y, 360, 0.01);
    // z is the distance along the viewing direction in world units, not a depth between 0 and 1.
    EXPECT_NEAR(centre.z, 10, 1e-4);
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 10}).x, 640);
    EXPECT_GT(cam->WorldToScreenPoint({0, 1, 10}).y, 360);
    // A point behind the camera still gets an answer, and only the sign of z tells it apart, so
    // callers have to look at z before they use x and y.
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -10}).z, 0);
    // Turned right by 90 degrees it looks along +x.
    cam->transform().SetEulerAngles({0, 90, 0});
    EXPECT_NEAR(cam->WorldToScreenPoint({10, 0, 0}).x, 640, 0.01);
    EXPECT_GT(cam->WorldToScreenPoint({10, 0, -1}).x, 640);  // -z is on the right now
}

TEST(QualitySettings, LevelsHaveNamesAndClampRequests) {
    // The level is global to the process, so the test starts from the default and puts it back at
    // the end. Otherwise the outcome of other tests would depend on the order they run in.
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
    // Probes and shadows are checked along with the level, so a clamped request must also bring
    // the settings of the level it ended up at: 9 behaves as 3 throughout.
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
    // Each frame adds one point at the object's current place. After five frames of 0.1 s the
    // oldest point is 0.4 s old, still within the 0.5 s life, so all five remain and index 4 is
    // the newest.
    for (int i = 0; i < 5; ++i) {
        ball->transform().SetPosition({static_cast<float>(i), 0, 0});
        h.engine.Frame(0.1f);
    }
    EXPECT_EQ(trail->positionCount(), 5);
    EXPECT_EQ(trail->GetPosition(4), Vec3(4, 0, 0));

    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
    // Because the trail was emptied before the jump, the new place becomes its first point and
    // nothing joins (4, 0, 0) to (20, 0, 0).
    ball->transform().SetPosition({20, 0, 0});  // a teleport after the clear
    h.engine.Frame(0.1f);
    ASSERT_EQ(trail->positionCount(), 1);
    EXPECT_EQ(trail->GetPosition(0), Vec3(20, 0, 0));

    for (int i = 0; i < 7; ++i) h.engine.Frame(0.1f);  // standing still: the point expires
    EXPECT_EQ(trail->positionCount(), 1) << "the object's own spot is sampled again";
    // The count alone would also be 1 if the old point had never expired. The birth time shows
    // that the remaining point is a fresh one: 0.7 s have passed since the teleport, more than the
    // 0.5 s life.
    EXPECT_GE(trail->points().front().born, engine::Time::time - 0.5);
}

// Without a device the frame is still gathered in full, so the lists, overlay passes and probe
// counts can be tested on a machine with no display. Only asking for the pixels fails.
TEST(RenderSystem, HeadlessGathersTheSceneAndHasNoPicture) {
    Headless h;
    AddCamera("Cam", "MainCamera")->transform().SetPosition({0, 0, -5});
    Object* box = Object::Create("Box");
    box->AddComponent<engine::MeshRenderer>(engine::Mesh::Box({1, 1, 1}), nullptr);
    Object* hidden = Object::Create("Hidden");
    hidden->AddComponent<engine::MeshRenderer>(engine::Mesh::Box({1, 1, 1}), nullptr);
    // An inactive object must stay out of the gathered list, which is why two renderers give one
    // opaque entry below.
    hidden->SetActive(false);
    auto* probe = Object::Create("Probe")->AddComponent<engine::ReflectionProbe>();
    int overlayCalls = 0;
    h.renderer.AddOverlayPass(0, [&](engine::OverlayBatch&) { ++overlayCalls; });
    // The request is made before the frame. By the end of that frame it must have been counted
    // once and no longer be pending, or a probe would wait for ever without a device.
    probe->RenderProbe();
    h.engine.Frame(0.1f);

    EXPECT_TRUE(h.renderer.lastFrame().hasCamera);
    EXPECT_EQ(h.renderer.lastFrame().opaque.size(), 1u);
    EXPECT_EQ(overlayCalls, 1);
    EXPECT_EQ(probe->renderCount(), 1);
    EXPECT_FALSE(probe->renderPending());

    engine::LogCapture log;
    // The failure below is expected, so its message is kept out of the test output; the capture
    // still receives it. Echoing is a global switch and is turned on again straight after.
    engine::Log::SetEchoToStderr(false);
    EXPECT_FALSE(h.renderer.SaveScreenshot("/tmp/never-written.png"));
    engine::Log::SetEchoToStderr(true);
    EXPECT_TRUE(log.Contains("no picture for a screenshot"));
}

TEST(RenderSystem, DrawsOnlyWhatChangedSinceThePictureOnScreen) {
    Headless h;
    AddCamera("Cam", "MainCamera")->transform().SetPosition({0, 0, -5});
    Object* box = Object::Create("Box");
    // The test keeps its own handle to the material, so a later step can change the colour without
    // touching the renderer component.
    auto material = engine::Material::Make(engine::Color(1, 0, 0));
    box->AddComponent<engine::MeshRenderer>(engine::Mesh::Box({1, 1, 1}), material);
    auto* line = Object::Create("Line")->AddComponent<engine::LineRenderer>();
    line->positions = {{0, 0, 0}, {1, 0, 1}};
    // The overlay pass reads this by reference each time it is called, so changing it moves the
    // quad in the next frame without registering the pass again.
    float quadX = 10;
    h.renderer.AddOverlayPass(0, [&](engine::OverlayBatch& b) { b.DrawQuad({quadX, 10, 20, 20}, engine::Color(1, 1, 1)); });
    // Draws the first picture. Each step below is judged against what the frame before it left on
    // screen, so this one has to be presented.
    h.engine.Frame(0.02f);
    ASSERT_TRUE(h.renderer.lastFramePresented());

    // `presented` says whether a new picture is shown at all, `sceneChanged` whether the 3D scene
    // had to be drawn for it. Overlay changes alone give true and false.
    struct Step {
        const char* what;
        std::function<void()> change;
        bool presented, sceneChanged;
    };
    const Step steps[] = {
        {"nothing", [] {}, false, false},
        {"nothing again (a still line is not rebuilt)", [] {}, false, false},
        {"the overlay only", [&] { quadX = 30; }, true, false},
        {"an object moves", [&] { box->transform().SetPosition({0, 0.5f, 0}); }, true, true},
        {"a material's colour", [&] { material->color = engine::Color(0, 1, 0); }, true, true},
        {"the line's end", [&] { line->positions[1] = {2, 0, 1}; }, true, true},
        {"the quality level", [] { engine::QualitySettings::SetQualityLevel(0); }, true, true},
        {"the screen's size", [] { engine::Screen::SetSize(800, 600); }, true, true},
        {"an object hidden", [&] { box->SetActive(false); }, true, true},
        {"nothing after all that", [] {}, false, false},
    };
    // The steps share one scene and their changes add up, so their order matters. The idle step at
    // the end shows that the earlier changes have been taken in and do not cause drawing again.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // The counters run on from frame to frame, so they are read before the change and only the
        // difference is compared.
        const auto scenes = h.renderer.sceneFramesDrawn(), overlays = h.renderer.overlayOnlyFramesDrawn();
        step.change();
        h.engine.Frame(0.02f);
        EXPECT_EQ(h.renderer.lastFramePresented(), step.presented);
        EXPECT_EQ(h.renderer.sceneFramesDrawn() - scenes, step.sceneChanged ? 1u : 0u);
        // A presented frame counts as a scene frame or as an overlay-only frame, not as both; a
        // skipped frame adds to neither.
        EXPECT_EQ(h.renderer.overlayOnlyFramesDrawn() - overlays, step.presented && !step.sceneChanged ? 1u : 0u);
    }
    // The step before this one drew nothing, so the drawing seen here can only come from the call
    // itself.
    h.renderer.Invalidate();
    h.engine.Frame(0.02f);
    EXPECT_TRUE(h.renderer.lastFrame().sceneChanged) << "after Invalidate everything is drawn";
    // One of the steps left the global quality level at 0; later tests must not inherit it.
    engine::QualitySettings::Reset();
}

TEST(Frustum, KeepsBoxesThatReachIntoTheView) {
    // Looking along +z from the origin (OpenGL's view looks down -z: flip z).
    const engine::Mat4 viewProj = glm::perspective(glm::radians(60.0f), 1.0f, 0.1f, 100.0f) *
                                  glm::scale(engine::Mat4(1.0f), Vec3(1, 1, -1));
    const engine::Frustum frustum(viewProj);
    struct Case {
        Vec3 min, max;
        bool inside;
    };
    // With 60 degrees and a square picture the view reaches tan(30) = 0.577 of the depth to each
    // side, so about 6.4 at depth 11. A box starting at x = 30 is therefore out and one starting
    // at x = 5 is in. The last box has no corner inside the view, yet it surrounds the camera and
    // must be kept, so testing corners alone would not do.
    const Case cases[] = {
        {{-1, -1, 9}, {1, 1, 11}, true},       // ahead
        {{-1, -1, -11}, {1, 1, -9}, false},    // behind
        {{30, -1, 9}, {32, 1, 11}, false},     // far to the right
        {{5, -1, 9}, {30, 1, 11}, true},       // reaches in from the right
        {{-1, -1, 120}, {1, 1, 130}, false},   // past the far plane
        {{-50, -50, -50}, {50, 50, 50}, true}, // round the camera
    };
    for (const Case& c : cases) EXPECT_EQ(frustum.Intersects({c.min, c.max}), c.inside) << c.min.x << " " << c.min.z;

    // A box turned by its model matrix keeps all its corners inside the world box.
    const engine::Mat4 model = glm::rotate(glm::translate(engine::Mat4(1.0f), Vec3(3, 0, 0)), glm::radians(45.0f), Vec3(0, 1, 0));
    // The box turns about its own centre and is then moved to x = 3. At 45 degrees its half width
    // of 1 becomes sqrt(2), so x runs from about 1.59 to 4.41. The turn is about y, so the height
    // stays as it was.
    const engine::Bounds world = engine::TransformBounds({{-1, -1, -1}, {1, 1, 1}}, model);
    EXPECT_NEAR(world.min.x, 3 - std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(world.max.z, std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(world.max.y, 1, 1e-4f);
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
        // An empty mesh would pass the loop below without a single triangle being checked.
        ASSERT_FALSE(mesh->indices.empty()) << name;
        int inward = 0;
        for (std::size_t i = 0; i < mesh->indices.size(); i += 3) {
            const Vec3 a = mesh->vertices[mesh->indices[i]].position, b = mesh->vertices[mesh->indices[i + 1]].position,
                       c = mesh->vertices[mesh->indices[i + 2]].position;
            // The shapes are centred on the origin, so a triangle's middle point doubles as the
            // outward direction. A triangle with no area gives exactly 0 and is counted as a fault
            // too.
            if (glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f) <= 0) ++inward;
        }
        EXPECT_EQ(inward, 0) << name;
        // The test above only holds for a shape centred on the origin, so its height is checked as
        // well.
        EXPECT_NEAR(mesh->bounds().center().y, 0, 1e-4) << name;
    }
    const auto plane = engine::Mesh::Plane({2, 4});
    // A flat sheet has no inside to face away from, so it stays out of the loop and only its size
    // is checked: the two numbers are x and z, with no thickness.
    EXPECT_EQ(plane->bounds().size(), Vec3(2, 0, 4));
}
