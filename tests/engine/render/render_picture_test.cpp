// What reaches the picture: sky, lit colours, shadows, quality levels, probes, overlay,
// screenshots and the OpenGL ES shader sources.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <utility>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/reflection_probe.h"
#include "engine/render/render_settings.h"
#include "tests/engine/render/gl_fixture.h"
#include "tests/engine/render/render_scene.h"

using engine::Color;
using engine::PixelImage;
using engine::Vec3;

namespace {

float Luma(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
float Distance(Color a, Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// Pixels whose colour is not the same to the bit in both pictures.
int DifferingPixels(const PixelImage& a, const PixelImage& b) {
    int differing = 0;
    for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4)
        if (std::memcmp(&a.rgba[i], &b.rgba[i], 3) != 0) ++differing;
    return differing;
}

Color PixelOf(const PixelImage& image, const engine::Camera& camera, Vec3 world) {
    const Vec3 p = camera.WorldToScreenPoint(world);
    return image.At(static_cast<int>(p.x), static_cast<int>(p.y));
}

}  // namespace

TEST_F(GlTest, TestSceneShowsRedBoxAndItsShadow) {
    const auto scene = render_scene::BuildTestScene();
    const PixelImage image = Draw(2);
    const auto& camera = *scene.camera->GetComponent<engine::Camera>();

    const Color box = PixelOf(image, camera, {0, 0.5f, -0.5f});  // centre of the face towards the camera
    EXPECT_GT(box.r, 0.5f);
    EXPECT_LT(box.g, box.r * 0.5f);
    EXPECT_LT(box.b, box.r * 0.5f);

    const Color shadow = PixelOf(image, camera, scene.shadowPoint);
    const Color lit = PixelOf(image, camera, scene.litPoint);
    EXPECT_GT(lit.g, lit.r);  // both are grass
    EXPECT_GT(shadow.g, shadow.r);
    EXPECT_LT(Luma(shadow), Luma(lit) * 0.8f) << "shadow " << Luma(shadow) << " lit " << Luma(lit);

    const std::filesystem::path out = std::filesystem::path(MINIGOLF_RENDER_OUTPUT_DIR) / "render-test-scene.png";
    EXPECT_TRUE(renderer->SaveScreenshot(out));
}

TEST_F(GlTest, SkyRunsFromTheHorizonColourToTheTopColour) {
    const auto scene = render_scene::BuildTestScene();
    // Switching cameras: the level camera takes over when the main one is disabled.
    scene.camera->GetComponent<engine::Camera>()->SetEnabled(false);
    scene.skyCamera->GetComponent<engine::Camera>()->SetEnabled(true);
    const PixelImage image = Draw();

    const Color top = image.At(kWidth / 2, kHeight - 1);
    const Color horizon = image.At(kWidth / 2, kHeight / 2 + 2);
    EXPECT_LT(Distance(horizon, engine::RenderSettings::skyHorizon), 0.1f);
    EXPECT_LT(Distance(top, engine::RenderSettings::skyTop), Distance(top, engine::RenderSettings::skyHorizon));
    EXPECT_GT(top.b - top.r, horizon.b - horizon.r) << "the top is the deeper blue";
    // Well below the horizon the camera looks down on the green platform.
    const Color ground = image.At(kWidth / 2, kHeight / 8);
    EXPECT_GT(ground.g, ground.b);
}

TEST_F(GlTest, QualityLevelsSwitchShadowsAndMultisampling) {
    const auto scene = render_scene::BuildTestScene();
    const auto& camera = *scene.camera->GetComponent<engine::Camera>();
    struct Case {
        int level;
        bool shadowed;  // the shadow point is darker than the lit point
        bool multisampled;
    };
    const Case cases[] = {
        {0, false, false},  // Low: no shadows, no MSAA
        {1, true, false},   // Medium: hard shadows, no MSAA
        {2, true, true},    // High: soft shadows, 2x
        {3, true, true},    // Ultra
    };
    for (const Case& c : cases) {
        engine::QualitySettings::SetQualityLevel(c.level);
        const PixelImage image = Draw();
        const float shadow = Luma(PixelOf(image, camera, scene.shadowPoint));
        const float lit = Luma(PixelOf(image, camera, scene.litPoint));
        SCOPED_TRACE(engine::QualitySettings::current().name);
        if (c.shadowed)
            EXPECT_LT(shadow, lit * 0.8f);
        else
            EXPECT_NEAR(shadow, lit, 0.03f);
        EXPECT_EQ(gl->samples() > 0, c.multisampled);
        EXPECT_GT(PixelOf(image, camera, {0, 0.5f, -0.5f}).r, 0.5f);
    }
}

// A level with a render scale draws the 3D view smaller and stretches it over the window:
// the same picture, only softer, with the interface still sharp at the window's pixels.
TEST_F(GlTest, AViewDrawnSmallerFillsTheWindowUnderAFullResolutionInterface) {
    const auto scene = render_scene::BuildTestScene();
    const auto& camera = *scene.camera->GetComponent<engine::Camera>();
    engine::QualitySettings::SetLevels({{"Full", false, engine::ShadowQuality::Hard, 1024, 0, 32, 1.0f},
                                        {"Half", false, engine::ShadowQuality::Hard, 1024, 0, 32, 0.5f}});
    renderer->AddOverlayPass(0, [](engine::OverlayBatch& b) { b.DrawQuad({101, 61, 40, 30}, Color(1, 0, 1, 1)); });
    engine::QualitySettings::SetQualityLevel(0);
    const PixelImage full = Draw();
    EXPECT_EQ(gl->viewWidth(), kWidth);
    engine::QualitySettings::SetQualityLevel(1);
    const PixelImage half = Draw();
    EXPECT_EQ(gl->viewWidth(), kWidth / 2);
    EXPECT_EQ(gl->viewHeight(), kHeight / 2);
    ASSERT_EQ(half.width, kWidth);
    ASSERT_EQ(half.height, kHeight);

    const Color magenta(1, 0, 1);
    for (int x : {101, 140}) EXPECT_LT(Distance(half.At(x, 75), magenta), 0.02f) << x;
    for (int x : {100, 141}) EXPECT_GT(Distance(half.At(x, 75), magenta), 0.3f) << x;

    for (const Vec3 p : {Vec3(0, 0.5f, -0.5f), scene.shadowPoint, scene.litPoint})
        EXPECT_LT(Distance(PixelOf(half, camera, p), PixelOf(full, camera, p)), 0.06f);
    // Block by block the two pictures agree: the whole view is there, neither cut nor shifted.
    constexpr int kBlock = 20;
    float worst = 0, sum = 0;
    int blocks = 0;
    for (int by = 0; by + kBlock <= kHeight; by += kBlock)
        for (int bx = 0; bx + kBlock <= kWidth; bx += kBlock) {
            if (bx < 160 && by < 100) continue;  // the interface's corner
            Color a(0, 0, 0), b(0, 0, 0);
            for (int y = by; y < by + kBlock; ++y)
                for (int x = bx; x < bx + kBlock; ++x) {
                    const Color ca = full.At(x, y), cb = half.At(x, y);
                    a = Color(a.r + ca.r, a.g + ca.g, a.b + ca.b);
                    b = Color(b.r + cb.r, b.g + cb.g, b.b + cb.b);
                }
            const float d = Distance(a, b) / (kBlock * kBlock);
            worst = std::max(worst, d);
            sum += d;
            ++blocks;
        }
    EXPECT_LT(sum / static_cast<float>(blocks), 0.01f);
    EXPECT_LT(worst, 0.1f);
}

// A pole far thinner than a pixel, seen from afar in a view drawn at half size: marked as
// thin it shows on every row it spans, and not much wider than the view's pixel; left as it
// is, most of it falls between the pixels' centres and breaks up.
TEST_F(GlTest, AThinThingStaysWholeInAViewDrawnSmall) {
    const auto scene = render_scene::BuildTestScene();
    const auto& camera = *scene.camera->GetComponent<engine::Camera>();
    engine::QualitySettings::SetLevels({{"Half", false, engine::ShadowQuality::Off, 1024, 0, 32, 0.5f}});
    engine::QualitySettings::SetQualityLevel(0);
    auto blue = engine::Material::Make(Color(0, 0, 1));
    blue->unlit = true;
    const Vec3 foot(0.8f, 0.0f, -1.2f), head = foot + Vec3(0, 1.2f, 0);
    engine::Object* pole = engine::Object::Create("Pole");
    pole->transform().SetPosition(0.5f * (foot + head));
    pole->AddComponent<engine::MeshRenderer>(engine::Mesh::Cylinder(0.004f, 1.2f, 8, Color(1, 1, 1)), blue);

    const Vec3 top = camera.WorldToScreenPoint(head), bottom = camera.WorldToScreenPoint(foot);
    const int x0 = static_cast<int>(top.x) - 4;
    const int y0 = static_cast<int>(std::min(top.y, bottom.y)) + 2, y1 = static_cast<int>(std::max(top.y, bottom.y)) - 2;
    ASSERT_GT(y1 - y0, 20) << "the pole spans rows enough to tell";
    struct Rows {
        int covered = 0, widest = 0;
    };
    auto rowsOf = [&](const PixelImage& image) {
        Rows rows;
        for (int y = y0; y <= y1; ++y) {
            int width = 0;
            for (int x = x0; x < x0 + 9; ++x) {
                const Color c = image.At(x, y);
                if (c.b > c.g + 0.1f && c.b > c.r + 0.1f) ++width;
            }
            rows.covered += width > 0;
            rows.widest = std::max(rows.widest, width);
        }
        return rows;
    };
    const int spanned = y1 - y0 + 1;
    const Rows plain = rowsOf(Draw());
    EXPECT_LT(plain.covered, spanned * 3 / 4) << "unmarked, the pole breaks up";
    blue->thinWidth = 0.008f;
    const Rows thin = rowsOf(Draw());
    EXPECT_EQ(thin.covered, spanned);
    EXPECT_LE(thin.widest, 4) << "a view pixel stretched over two of the window's, blended at its sides";
}

TEST_F(GlTest, RenderedProbeReflectsTheGroundUnderTheBall) {
    engine::RenderSettings::Reset();
    // A big mirror ball just above green ground, seen from the side.
    auto mirror = engine::Material::Make(Color(1, 1, 1));
    mirror->reflectivity = 1.0f;
    mirror->specular = 0;
    engine::Object* ground = engine::Object::Create("Ground");
    ground->AddComponent<engine::MeshRenderer>(engine::Mesh::Plane({40, 40}), engine::Material::Make(Color::Hex(0x20C020)));
    engine::Object* ball = engine::Object::Create("Ball");
    ball->AddComponent<engine::MeshRenderer>(engine::Mesh::Sphere(1, 32, 24), mirror);
    ball->transform().SetPosition({0, 1.2f, 0});
    auto* probe = engine::Object::Create("Probe", ball)->AddComponent<engine::ReflectionProbe>();
    engine::Object* cam = engine::Object::Create("Camera");
    cam->transform().SetPosition({0, 1.2f, -4});
    auto* camera = cam->AddComponent<engine::Camera>();

    const Vec3 lowerSide{0, 0.45f, -0.7f};  // on the ball, facing down and towards the camera
    const Color skyOnly = PixelOf(Draw(), *camera, lowerSide);
    probe->RenderProbe();
    const Color reflected = PixelOf(Draw(), *camera, lowerSide);
    EXPECT_EQ(probe->renderCount(), 1);
    EXPECT_GT(reflected.g - reflected.b, skyOnly.g - skyOnly.b + 0.2f)
        << "the probe should show the green ground below the ball";
    const Color upperSide = PixelOf(Draw(), *camera, {0, 1.95f, -0.7f});
    EXPECT_GT(upperSide.b, upperSide.g * 0.9f) << "the top reflects the sky";
}

TEST_F(GlTest, OverlayQuadsDrawOverTheViewWithinTheirScissor) {
    render_scene::BuildTestScene();
    renderer->AddOverlayPass(0, [](engine::OverlayBatch& b) {
        b.DrawQuad({10, 10, 100, 50}, Color(1, 0, 1, 1));
        b.PushScissor({200, 0, 50, 50});
        b.DrawQuad({150, 10, 200, 30}, Color(0, 0, 1, 1));  // only 200..250 shows
        b.PopScissor();
    });
    renderer->AddOverlayPass(-1, [](engine::OverlayBatch& b) {
        b.DrawQuad({20, 20, 10, 10}, Color(0, 1, 0, 1));  // lower order: drawn first, covered
    });
    const PixelImage image = Draw();
    EXPECT_LT(Distance(image.At(25, 25), Color(1, 0, 1)), 0.02f);
    EXPECT_LT(Distance(image.At(225, 20), Color(0, 0, 1)), 0.02f);
    EXPECT_GT(Distance(image.At(175, 20), Color(0, 0, 1)), 0.5f);
}

TEST_F(GlTest, AnOverlayOnlyFrameKeepsTheViewUnderIt) {
    const auto scene = render_scene::BuildTestScene();
    const auto& camera = *scene.camera->GetComponent<engine::Camera>();
    float quadX = 10;
    renderer->AddOverlayPass(0, [&](engine::OverlayBatch& b) { b.DrawQuad({quadX, 10, 40, 40}, Color(0, 0, 1, 1)); });
    const PixelImage first = Draw(2);
    const auto scenes = renderer->sceneFramesDrawn();
    quadX = 100;
    const PixelImage moved = Draw();
    EXPECT_EQ(renderer->sceneFramesDrawn(), scenes) << "only the overlay changed";
    EXPECT_EQ(renderer->overlayOnlyFramesDrawn(), 1u);
    // The quad left its old place, which shows the view again, and the view is the same.
    EXPECT_LT(Distance(first.At(20, 20), Color(0, 0, 1)), 0.02f);
    EXPECT_GT(Distance(moved.At(20, 20), Color(0, 0, 1)), 0.3f);
    EXPECT_LT(Distance(moved.At(120, 20), Color(0, 0, 1)), 0.02f);
    for (const Vec3 p : {Vec3(0, 0.5f, -0.5f), scene.shadowPoint, scene.litPoint})
        EXPECT_EQ(Distance(PixelOf(moved, camera, p), PixelOf(first, camera, p)), 0.0f);
    Draw();
    EXPECT_FALSE(renderer->lastFramePresented());
}

TEST_F(GlTest, SeeThroughMaterialsOpenAScreenDoorOnTheLineToTheTarget) {
    const auto scene = render_scene::BuildTestScene();
    auto& camera = *scene.camera->GetComponent<engine::Camera>();
    // On the ground behind the red box: the line of sight to it runs through the box.
    const Vec3 target{0, 0, 2};
    const Vec3 offLine{0.4f, 0.2f, -0.5f};  // the box's front face, well off that line
    engine::Material* material = scene.box->GetComponent<engine::MeshRenderer>()->material().get();
    auto redShare = [&](const PixelImage& image, Vec3 world) {
        const Vec3 p = camera.WorldToScreenPoint(world);
        int red = 0;
        for (int y = -4; y < 4; ++y)
            for (int x = -4; x < 4; ++x) {
                const Color c = image.At(static_cast<int>(p.x) + x, static_cast<int>(p.y) + y);
                if (c.r > 0.5f && c.g < c.r * 0.5f) ++red;
            }
        return static_cast<float>(red) / 64.0f;
    };
    struct Case {
        bool marked;
        float radius;
        float minShare, maxShare;  // of red pixels around the target
    } const cases[] = {
        {false, 0.3f, 0.95f, 1.0f},  // an unmarked material stays whole
        {true, 0.0f, 0.95f, 1.0f},   // no radius, nothing see-through
        {true, 0.3f, 0.1f, 0.3f},    // 13 of every 16 pixels open onto the ground
    };
    for (const Case& c : cases) {
        material->seeThrough = c.marked;
        camera.seeThroughTarget = target;
        camera.seeThroughRadius = c.radius;
        const PixelImage image = Draw();
        const float share = redShare(image, target);
        EXPECT_GE(share, c.minShare) << "marked " << c.marked << " radius " << c.radius;
        EXPECT_LE(share, c.maxShare) << "marked " << c.marked << " radius " << c.radius;
        EXPECT_GT(redShare(image, offLine), 0.95f) << "off the line the box stays whole";
    }
}

TEST_F(GlTest, ScreenshotIsThePictureAsPng) {
    render_scene::BuildTestScene();
    const PixelImage image = Draw();
    const auto path = std::filesystem::temp_directory_path() / "minigolf-render-shot.png";
    ASSERT_TRUE(renderer->SaveScreenshot(path));
    const PixelImage back = engine::ReadPng(path);
    ASSERT_EQ(back.width, kWidth);
    ASSERT_EQ(back.height, kHeight);
    for (auto [x, y] : {std::pair{0, 0}, {kWidth - 1, kHeight - 1}, {kWidth / 3, kHeight / 2}})
        EXPECT_EQ(Distance(back.At(x, y), image.At(x, y)), 0.0f) << x << "," << y;
    std::filesystem::remove(path);
}

// The title's heavy interface is kept in its own target while the 3D view moves under it:
// the picture must be the one drawing it directly gives, frame after frame, and the first
// frame without it must show none of it.
TEST_F(GlTest, AHeavyInterfaceKeptAsideLooksAsIfDrawnDirectly) {
    const auto scene = render_scene::BuildTestScene();
    bool veils = true;
    renderer->AddOverlayPass(0, [&](engine::OverlayBatch& b) {
        if (!veils) return;
        const engine::PixelRect all{0, 0, static_cast<float>(kWidth), static_cast<float>(kHeight)};
        b.DrawQuad(all, Color(0, 0, 0, 0.5f));
        b.DrawQuad(all, Color(0, 0, 1, 0.25f));
        b.DrawQuad({0, 0, 320, 360}, Color(1, 1, 1, 0.2f));
        b.PushScissor({0, 0, 100, 100});
        b.DrawQuad({0, 0, 640, 360}, Color(1, 0, 0, 0.9f));
        b.PopScissor();
    });
    auto compare = [&](const PixelImage& a, const PixelImage& b) {
        int worst = 0, differing = 0;
        for (std::size_t i = 0; i < a.rgba.size(); ++i) {
            if (i % 4 == 3) continue;
            const int d = std::abs(int(a.rgba[i]) - int(b.rgba[i]));
            worst = std::max(worst, d);
            if (d > 2) ++differing;
        }
        EXPECT_EQ(differing, 0) << "worst channel difference " << worst;
    };
    // At full resolution, and with the view drawn smaller and stretched as it is laid under.
    for (int level : {2, 1}) {
        engine::QualitySettings::SetQualityLevel(level);
        SCOPED_TRACE(engine::QualitySettings::current().name);
        veils = true;
        Draw(2);
        for (int step = 1; step <= 5; ++step) {  // the view moves, the interface stays
            scene.camera->transform().SetPosition(scene.camera->transform().position() + Vec3(0.1f, 0, 0));
            engine->Frame(1.0f / 60.0f);
        }
        const auto scenes = renderer->sceneFramesDrawn();
        scene.camera->transform().SetPosition(scene.camera->transform().position() + Vec3(0.1f, 0, 0));
        const PixelImage kept = Draw();
        ASSERT_EQ(renderer->sceneFramesDrawn(), scenes + 1);
        ASSERT_FALSE(renderer->lastFrame().overlayChanged) << "the kept interface is what this frame shows";
        renderer->Invalidate();  // everything again, the interface drawn directly
        const PixelImage direct = Draw();
        ASSERT_TRUE(renderer->lastFrame().overlayChanged);
        compare(kept, direct);

        // The interface goes as the view moves on: nothing of it may stay.
        scene.camera->transform().SetPosition(scene.camera->transform().position() + Vec3(0.1f, 0, 0));
        veils = false;
        engine->Frame(1.0f / 60.0f);
        const PixelImage bare = Draw();
        renderer->Invalidate();
        compare(bare, Draw());
        EXPECT_GT(bare.At(50, 300).g, 0.3f) << "the view shows through again";
    }
}

// The sun's map is made from a kept map of what stands still each frame something moves:
// the moving box's shadow must be where a map drawn from scratch puts it, and nowhere else.
TEST_F(GlTest, AMovingCasterLeavesNoShadowWhereItWas) {
    auto place = [](const render_scene::TestScene& scene, int step) {
        scene.ball->SetActive(false);  // its probe would show the box where it was when the probe was drawn
        scene.box->transform().SetPosition({-1.5f + 0.4f * static_cast<float>(step), 0.5f, 0.3f * static_cast<float>(step)});
    };
    engine::QualitySettings::SetQualityLevel(1);  // hard shadows: every texel shows
    auto scene = render_scene::BuildTestScene();
    for (int step = 0; step < 7; ++step) {  // no read-back between frames: nothing waits for the GPU
        place(scene, step);
        engine->Frame(1.0f / 60.0f);
    }
    place(scene, 7);
    const PixelImage moved = Draw();
    StartEngine();
    engine::QualitySettings::SetQualityLevel(1);
    scene = render_scene::BuildTestScene();
    place(scene, 7);
    const PixelImage fresh = Draw();
    ASSERT_EQ(moved.rgba.size(), fresh.rgba.size());
    EXPECT_EQ(DifferingPixels(moved, fresh), 0) << "pixels that differ from the picture drawn from scratch";
}

// A sun turning as slowly as a course's does (a quarter of a degree a second) while the
// ball rolls: its map is redrawn whole only now and then, and kept (patched where the ball
// went) in between; a turn the shadows would show is followed in the frame it happens.
TEST_F(GlTest, ASlowlyTurningSunRedrawsTheShadowMapOnlyInSteps) {
    engine::QualitySettings::SetQualityLevel(1);
    auto scene = render_scene::BuildTestScene();
    scene.ball->SetActive(false);
    const engine::Quat start = scene.sun->transform().rotation();
    auto frame = [&](int i, float sunDegrees) {
        scene.sun->transform().SetRotation(engine::math::Euler(0, sunDegrees, 0) * start);
        scene.box->transform().SetPosition({-1.5f + 0.02f * static_cast<float>(i), 0.5f, 0.0f});
        engine->Frame(1.0f / 60.0f);
        return renderer->lastFrameWork().wholeShadowMaps;
    };
    constexpr int kFrames = 120;
    constexpr float kDegreesPerFrame = 0.25f / 60.0f;
    std::uint64_t whole = 0;
    for (int i = 0; i < kFrames; ++i) whole += frame(i, kDegreesPerFrame * static_cast<float>(i));
    EXPECT_LE(whole, static_cast<std::uint64_t>(kFrames / 8)) << "whole shadow maps in " << kFrames << " frames";

    // Ten degrees at once: the shadows are where a map drawn from scratch puts them.
    const float turned = kDegreesPerFrame * kFrames + 10.0f;
    EXPECT_EQ(frame(kFrames, turned), 1u);
    const PixelImage followed = Draw();
    StartEngine();
    engine::QualitySettings::SetQualityLevel(1);
    scene = render_scene::BuildTestScene();
    scene.ball->SetActive(false);
    frame(kFrames, turned);
    const PixelImage fresh = Draw();
    ASSERT_EQ(followed.rgba.size(), fresh.rgba.size());
    EXPECT_EQ(DifferingPixels(followed, fresh), 0) << "pixels that differ from the picture drawn from scratch";
}

class GlEsTest : public GlTest {
protected:
    void SetUp() override { Open(true); }
};

TEST_F(GlEsTest, ShadersBuildAsOpenGlEs3AndDraw) {
    if (!window->es()) GTEST_SKIP() << "no OpenGL ES 3.0 context on this display";
    EXPECT_EQ(engine::gl::CheckShaders(true), "");
    const auto scene = render_scene::BuildTestScene();
    const PixelImage image = Draw();
    EXPECT_GT(PixelOf(image, *scene.camera->GetComponent<engine::Camera>(), {0, 0.5f, -0.5f}).r, 0.5f);
}

TEST_F(GlTest, AFirstSceneIsPreparedBehindAPlainScreenOfTheSkysColour) {
    for (int level : {1, 2}) {  // Medium: the view drawn smaller; High: multisampled
        StartEngine();
        engine::QualitySettings::SetQualityLevel(level);
        const engine::QualityLevel& quality = engine::QualitySettings::current();
        SCOPED_TRACE(quality.name);
        const auto scene = render_scene::BuildTestScene();
        const auto& camera = *scene.camera->GetComponent<engine::Camera>();
        renderer->ShowCoverWhilePreparing(0);  // no time budget: a piece of the work a frame

        // At once, before any frame: the sky's colour at the horizon, for nothing drawn or built.
        PixelImage cover;
        ASSERT_TRUE(renderer->ReadLastFrame(cover));
        EXPECT_TRUE(renderer->lastFramePresented());
        EXPECT_TRUE(renderer->preparing());
        EXPECT_EQ(renderer->lastFrameWork().programsBuilt + renderer->lastFrameWork().meshesAdded, 0u);
        const Color sky = engine::RenderSettings::skyHorizon;
        for (const auto& [x, y] : {std::pair{0, 0}, {kWidth / 2, kHeight / 2}, {kWidth - 1, kHeight - 1}})
            EXPECT_LT(Distance(cover.At(x, y), sky), 0.02f) << x << "," << y;
        // The view's targets are already those the level draws into, not the window's size
        // without samples (made again at the first frame, both sets held at once).
        EXPECT_EQ(gl->viewWidth(), static_cast<int>(std::lround(static_cast<float>(kWidth) * quality.renderScale)));
        EXPECT_EQ(gl->samples() > 0, quality.antiAliasing > 1);

        // Behind it, the scene's programs and meshes; the cover stays.
        std::uint64_t programs = 0, meshes = 0;
        int frames = 0;
        while (renderer->preparing() && frames++ < 60) {
            engine->Frame(1.0f / 60.0f);
            if (!renderer->preparing()) break;
            EXPECT_FALSE(renderer->lastFramePresented());
            ASSERT_TRUE(renderer->ReadLastFrame(cover));
            EXPECT_LT(Distance(cover.At(kWidth / 2, kHeight / 2), sky), 0.02f) << "frame " << frames;
            programs += renderer->lastFrameWork().programsBuilt;
            meshes += renderer->lastFrameWork().meshesAdded;
        }
        ASSERT_FALSE(renderer->preparing());
        EXPECT_GT(programs, 0u);
        EXPECT_GT(meshes, 0u);

        // Then the scene, whole, with nothing left to build for it.
        EXPECT_TRUE(renderer->lastFramePresented());
        EXPECT_EQ(renderer->lastFrameWork().programsBuilt, 0u);
        EXPECT_EQ(renderer->lastFrameWork().meshesAdded, 0u);
        PixelImage image;
        ASSERT_TRUE(renderer->ReadLastFrame(image));
        const Color box = PixelOf(image, camera, {0, 0.5f, -0.5f});
        EXPECT_GT(box.r, 0.5f);
        EXPECT_LT(box.g, box.r * 0.5f);
    }
}

// A scene loaded behind the loading screen starts from what it draws itself: the meshes and
// textures of the scene before it, and the copy kept of that scene's heavy interface, are
// given back before it is prepared, so the two scenes are never held at once.
TEST_F(GlTest, ALoadedSceneIsPreparedWithoutWhatTheSceneBeforeItHeld) {
    renderer->SetPrepareAfterLoads(true, 0);
    bool heavy = true;  // the title's veils and panels: three screens of interface
    renderer->AddOverlayPass(0, [&heavy](engine::OverlayBatch& b) {
        for (int i = 0; i < (heavy ? 3 : 1); ++i)
            b.DrawQuad({0, 0, static_cast<float>(heavy ? kWidth : 40), static_cast<float>(heavy ? kHeight : 30)},
                       Color(0.2f, 0.3f, 0.5f, 0.3f));
    });
    const auto first = render_scene::BuildTestScene();
    for (int i = 0; i < 4; ++i) {  // the view changes under an unchanged interface: kept aside
        first.box->transform().SetPosition({0.01f * static_cast<float>(i), 0.5f, 0});
        Draw();
    }
    const engine::gl::GlDevice::Held before = gl->held();
    EXPECT_TRUE(before.keptInterface);
    ASSERT_GT(before.meshes, 0u);

    // The next scene: the same kind of things, made anew, and a light interface.
    for (engine::Object* root : engine->activeScene()->GetRootObjects()) engine::Object::Destroy(root);
    engine->Frame(1.0f / 60.0f);
    const auto next = render_scene::BuildTestScene();
    heavy = false;
    renderer->AsyncLoadBuilt(*engine->activeScene());
    engine->Frame(1.0f / 60.0f);
    ASSERT_TRUE(renderer->preparing());
    const engine::gl::GlDevice::Held prepared = gl->held();
    EXPECT_FALSE(prepared.keptInterface) << "the light interface is drawn directly";
    EXPECT_LT(prepared.meshes, before.meshes) << "the old scene's meshes go before the new ones come";
    for (int frames = 0; renderer->preparing() && frames < 60; ++frames) engine->Frame(1.0f / 60.0f);
    ASSERT_FALSE(renderer->preparing());
    EXPECT_LE(gl->held().meshes, before.meshes) << "only the new scene's meshes";

    PixelImage image;
    ASSERT_TRUE(renderer->ReadLastFrame(image));
    EXPECT_GT(PixelOf(image, *next.camera->GetComponent<engine::Camera>(), {0, 0.5f, -0.5f}).r, 0.5f);
}
