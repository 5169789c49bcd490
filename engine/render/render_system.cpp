#include "engine/render/render_system.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/frame_hash.h"
#include "engine/render/frustum.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/reflection_probe.h"
#include "engine/render/registry.h"
#include "engine/render/render_settings.h"
#include "engine/render/screen.h"
#include "engine/render/trail_renderer.h"

namespace engine {

RenderSystem::RenderSystem(std::unique_ptr<RenderDevice> device)
    : device_(device ? std::move(device) : std::make_unique<NullRenderDevice>()) {
    assert(!current_ && "one RenderSystem at a time");
    current_ = this;
    ribbonMaterial_ = std::make_shared<Material>();
    ribbonMaterial_->unlit = true;
    ribbonMaterial_->transparent = true;
    ribbonMaterial_->doubleSided = true;
    defaultMaterial_ = std::make_shared<Material>();
}

RenderSystem::~RenderSystem() {
    if (current_ == this) current_ = nullptr;
}

int RenderSystem::AddOverlayPass(int order, std::function<void(OverlayBatch&)> draw) {
    const int id = nextPassId_++;
    Pass pass{id, order, std::move(draw)};
    const auto at = std::upper_bound(passes_.begin(), passes_.end(), order,
                                     [](int o, const Pass& p) { return o < p.order; });
    passes_.insert(at, std::move(pass));
    return id;
}

void RenderSystem::RemoveOverlayPass(int id) {
    std::erase_if(passes_, [id](const Pass& p) { return p.id == id; });
}

void RenderSystem::LateFrame() {
    const double now = Time::time;
    for (TrailRenderer* t : Registry<TrailRenderer>::all())
        if (t->isActiveAndEnabled()) t->Sample(now);
}

namespace {

void Grow(Bounds& b, bool& any, const Bounds& world) {
    if (!any) {
        b = world;
        any = true;
        return;
    }
    b.min = glm::min(b.min, world.min);
    b.max = glm::max(b.max, world.max);
}

Color Mix(Color a, Color b, float t) {
    return {math::LerpUnclamped(a.r, b.r, t), math::LerpUnclamped(a.g, b.g, t), math::LerpUnclamped(a.b, b.b, t),
            math::LerpUnclamped(a.a, b.a, t)};
}

const ReflectionProbe* ProbeFor(const Object& o) {
    if (auto* p = o.GetComponentInChildren<ReflectionProbe>()) return p;
    return o.GetComponentInParent<ReflectionProbe>();
}

}  // namespace

void RenderSystem::AddRibbon(const std::vector<Vec3>& points, const std::vector<float>& widths,
                             const std::vector<Color>& colors, float dash, float gap) {
    if (points.size() < 2 || !frame_.hasCamera) return;
    if (ribbonsUsed_ == ribbons_.size()) ribbons_.push_back(std::make_shared<Mesh>());
    Mesh& m = *ribbons_[ribbonsUsed_++];
    // Built aside and kept only when it differs, so a still line is not uploaded again
    // and does not count as a change on screen.
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    vertices.reserve(points.size() * 2);
    float along = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec3 prev = points[i == 0 ? 0 : i - 1], next = points[std::min(i + 1, points.size() - 1)];
        Vec3 tangent = next - prev;
        if (glm::length(tangent) < 1e-6f) tangent = Vec3(1, 0, 0);
        const Vec3 toEye = frame_.eye - points[i];
        Vec3 side = glm::cross(glm::normalize(tangent), toEye);
        side = glm::length(side) < 1e-6f ? Vec3(0, 1, 0) : glm::normalize(side);
        if (i > 0) along += glm::distance(points[i - 1], points[i]);
        const Vec3 offset = side * (widths[i] * 0.5f);
        const Vec3 n = glm::length(toEye) > 1e-6f ? glm::normalize(toEye) : Vec3(0, 1, 0);
        vertices.push_back({points[i] - offset, n, colors[i], {along, 0}});
        vertices.push_back({points[i] + offset, n, colors[i], {along, 1}});
        if (i > 0) {
            const auto b = static_cast<std::uint32_t>(2 * i);
            indices.insert(indices.end(), {b - 2, b - 1, b + 1, b - 2, b + 1, b});
        }
    }
    const bool same = vertices.size() == m.vertices.size() && indices == m.indices &&
                      std::memcmp(vertices.data(), m.vertices.data(), vertices.size() * sizeof(Vertex)) == 0;
    if (!same) {
        m.vertices = std::move(vertices);
        m.indices = std::move(indices);
        m.MarkChanged();
    }
    DrawItem item;
    item.mesh = &m;
    item.material = ribbonMaterial_.get();
    item.bounds = m.bounds();
    item.castShadows = item.receiveShadows = false;
    item.dashLength = dash;
    item.gapLength = gap;
    frame_.transparent.push_back(item);
}

namespace {

bool Overlap(const Bounds& a, const Bounds& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

}  // namespace

// What no pass can show is left out of the frame: the other tracks of a course, laid out
// far apart, then neither cost a draw nor, when their windmills turn, a redraw. Kept: what
// the camera sees, and the shadow casters near the part of the world in play (or, with no
// such part set, within the sun's shadow distance of the camera).
void RenderSystem::DropUnseen(FrameData& f) {
    if (!f.hasCamera) return;
    const Frustum view(f.projection * f.view);
    const bool focused = glm::length(shadowFocus_.size()) > 0;
    constexpr float kCasterReach = 12.0f;  // a tall prop's shadow at a low sun
    const Bounds near = focused ? Bounds{shadowFocus_.min - Vec3(kCasterReach), shadowFocus_.max + Vec3(kCasterReach)}
                                : Bounds{f.eye - Vec3(f.shadowDistance), f.eye + Vec3(f.shadowDistance)};
    auto unseen = [&](const DrawItem& d) {
        if (view.Intersects(d.bounds)) return false;
        return !(f.sunShadows && d.castShadows && Overlap(d.bounds, near));
    };
    std::erase_if(f.opaque, unseen);
    std::erase_if(f.transparent, unseen);
}

void RenderSystem::Gather() {
    FrameData& f = frame_;
    f.opaque.clear();
    f.transparent.clear();
    f.quality = QualitySettings::current();
    f.width = Screen::width();
    f.height = Screen::height();

    Camera* camera = Camera::main();
    f.hasCamera = camera != nullptr;
    if (camera) {
        f.view = camera->ViewMatrix();
        const float aspect = static_cast<float>(f.width) / static_cast<float>(f.height);
        f.projection = camera->ProjectionMatrix(aspect);
        f.eye = camera->transform().position();
        f.forward = camera->transform().forward();
        f.fieldOfView = camera->EffectiveFieldOfView(aspect);
        f.nearPlane = camera->nearClipPlane();
        f.farPlane = camera->farClipPlane();
        f.seeThroughTarget = camera->seeThroughTarget;
        f.seeThroughRadius = camera->seeThroughRadius;
    } else {
        f.seeThroughRadius = 0;
    }

    Light* sun = Light::sun();
    f.hasSun = sun != nullptr;
    if (sun) {
        f.toSun = -sun->direction();
        f.sunColor = sun->color;
        f.sunIntensity = sun->intensity;
        f.sunShadows = sun->shadows && f.quality.shadows != ShadowQuality::Off;
        f.shadowStrength = sun->shadowStrength;
        f.shadowDistance = sun->shadowDistance;
    } else {
        f.sunShadows = false;
    }

    f.skyTop = RenderSettings::skyTop;
    f.skyHorizon = RenderSettings::skyHorizon;
    f.skyBelow = RenderSettings::skyBelow;
    f.ambientSky = RenderSettings::ambientSky;
    f.ambientGround = RenderSettings::ambientGround;
    f.ambientIntensity = RenderSettings::ambientIntensity;
    f.shadowFocus = shadowFocus_;
    f.fog = RenderSettings::fog;
    f.fogStart = RenderSettings::fogStart;
    f.fogEnd = RenderSettings::fogEnd;

    bool any = false;
    f.sceneBounds = {};
    for (MeshRenderer* r : Registry<MeshRenderer>::all()) {
        if (!r->isActiveAndEnabled() || !r->mesh() || r->mesh()->indices.empty()) continue;
        DrawItem item;
        item.mesh = r->mesh().get();
        item.material = r->material() ? r->material().get() : defaultMaterial_.get();
        item.model = r->transform().LocalToWorld();
        item.castShadows = r->castShadows;
        item.receiveShadows = r->receiveShadows;
        if (item.material->reflectivity > 0) item.probe = ProbeFor(r->gameObject());
        item.bounds = TransformBounds(item.mesh->bounds(), item.model);
        Grow(f.sceneBounds, any, item.bounds);
        (item.material->transparent ? f.transparent : f.opaque).push_back(item);
    }

    ribbonsUsed_ = 0;
    for (LineRenderer* l : Registry<LineRenderer>::all()) {
        if (!l->isActiveAndEnabled() || l->positions.size() < 2) continue;
        const auto points = l->WorldPositions();
        std::vector<float> widths;
        std::vector<Color> colors;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(points.size() - 1);
            widths.push_back(math::LerpUnclamped(l->startWidth, l->endWidth, t));
            colors.push_back(Mix(l->startColor, l->endColor, t));
        }
        AddRibbon(points, widths, colors, l->dashLength, l->gapLength);
    }
    const double now = Time::time;
    for (TrailRenderer* t : Registry<TrailRenderer>::all()) {
        if (!t->isActiveAndEnabled() || t->points().empty()) continue;
        std::vector<Vec3> points;
        std::vector<float> widths;
        std::vector<Color> colors;
        auto add = [&](Vec3 p, double born) {
            const float age = t->time > 0 ? math::Clamp01(static_cast<float>((now - born) / t->time)) : 1.0f;
            points.push_back(p);
            widths.push_back(math::LerpUnclamped(t->startWidth, t->endWidth, age));
            colors.push_back(Mix(t->startColor, t->endColor, age));
        };
        for (const auto& p : t->points()) add(p.position, p.born);
        const Vec3 head = t->transform().position();
        if (t->emitting && glm::distance(head, points.back()) > 1e-4f) add(head, now);
        AddRibbon(points, widths, colors, 0, 0);
    }

    DropUnseen(f);

    const Vec3 eye = f.eye;
    auto depth = [&](const DrawItem& d) {
        return glm::distance(eye, Vec3(d.model * Vec4(d.mesh->bounds().center(), 1)));
    };
    std::stable_sort(f.transparent.begin(), f.transparent.end(),
                     [&](const DrawItem& a, const DrawItem& b) { return depth(a) > depth(b); });
    // Opaque things nearest first: what they hide then fails the depth test before it is
    // shaded, and shading is what a pixel costs (on a phone's GPU and a software one alike).
    std::stable_sort(f.opaque.begin(), f.opaque.end(),
                     [&](const DrawItem& a, const DrawItem& b) { return depth(a) < depth(b); });
}

void RenderSystem::DeviceLost() {
    if (deviceLost_) return;
    deviceLost_ = true;
    device_->Abandon();
    Log::Warning(std::string("Render: the ") + device_->name() + " context was lost; drawing stops until it is back");
}

void RenderSystem::ResetDevice(std::unique_ptr<RenderDevice> device) {
    device_ = device ? std::move(device) : std::make_unique<NullRenderDevice>();
    deviceLost_ = false;
    Invalidate();
    // The cube maps went with the old context: a probe that had been drawn is drawn again
    // before anything reflects it, so a still picture comes back as it was.
    for (ReflectionProbe* p : Registry<ReflectionProbe>::all())
        if (p->renderCount() > 0) p->RenderProbe();
    Log::Info(std::string("Render: drawing again on a fresh ") + device_->name() + " context");
}

void RenderSystem::AsyncLoadBuilt(Scene& /*scene*/) {
    if (!prepareAfterLoads_ || deviceLost_) return;
    preparing_ = true;
    prepareFrames_ = 0;
    device_->StartPreparing();
}

void RenderSystem::ShowCoverWhilePreparing(double budgetSeconds) {
    if (deviceLost_) return;
    // Now, before the first frame: its Start calls lay out and paint the interface, which
    // alone can take longer than everything before it.
    const DeviceWork before = device_->work();
    device_->DrawCover(RenderSettings::skyHorizon, Screen::width(), Screen::height(), QualitySettings::current());
    Invalidate();
    presented_ = true;
    lastWork_ = device_->work() - before;
    prepareBudget_ = budgetSeconds;
    preparing_ = true;
    prepareFrames_ = 0;
    device_->StartPreparing();
}

// One frame of preparing the scene just loaded; true while the picture on screen must stay.
bool RenderSystem::Prepare() {
    // A scene that keeps finding new work (a mesh made afresh every frame, say) is shown
    // after a second anyway: holding the loading screen longer would look like a hang.
    constexpr int kMostFrames = 60;
    if (deviceLost_ || ++prepareFrames_ > kMostFrames) return preparing_ = false;
    if (!device_->Prepare(frame_, overlay_, prepareBudget_)) return true;
    // A probe's first picture is a whole cube of views: a frame of its own too, now rather
    // than at the first request (the ball's first roll), and reflected from the start.
    bool probes = false;
    for (ReflectionProbe* p : Registry<ReflectionProbe>::all()) {
        if (!p->isActiveAndEnabled() || p->renderCount() > 0) continue;
        device_->RenderProbe(*p, p->transform().position(), frame_);
        p->MarkRendered();
        probes = true;
    }
    if (!probes) preparing_ = false;
    return probes;
}

void RenderSystem::Render() {
    const DeviceWork before = device_->work();
    Gather();
    overlay_.Reset(frame_.width, frame_.height);
    // A pass may add or remove passes: walk a copy.
    const auto passes = passes_;
    for (const Pass& pass : passes) pass.draw(overlay_);
    if (preparing_ && Prepare()) {
        presented_ = false;
        lastWork_ = device_->work() - before;
        return;
    }
    for (ReflectionProbe* p : Registry<ReflectionProbe>::all()) {
        if (deviceLost_) break;  // still pending when the device is back
        if (!p->isActiveAndEnabled() || !p->renderPending()) continue;
        device_->RenderProbe(*p, p->transform().position(), frame_);
        p->MarkRendered();
    }

    // A frame that would draw what is on screen already is not drawn: an untouched game
    // costs next to nothing (a phone's battery, the software renderer's cores).
    if (deviceLost_) {
        presented_ = false;
        lastWork_ = {};
        return;
    }
    const std::uint64_t scene = HashScene(frame_) | 1, overlay = HashOverlay(overlay_) | 1;
    frame_.sceneChanged = scene != sceneHash_;
    frame_.overlayChanged = overlay != overlayHash_;
    presented_ = frame_.sceneChanged || frame_.overlayChanged;
    if (presented_) {
        sceneHash_ = scene;
        overlayHash_ = overlay;
        ++(frame_.sceneChanged ? sceneFrames_ : overlayOnlyFrames_);
        device_->DrawFrame(frame_, overlay_);
    }
    lastWork_ = device_->work() - before;
}

bool RenderSystem::SaveScreenshot(const std::filesystem::path& path) {
    PixelImage image;
    if (!device_->ReadLastFrame(image)) {
        Log::Error(std::string("Render: no picture for a screenshot (the ") + device_->name() + " renderer draws none)");
        return false;
    }
    return WritePng(path, image);
}

}  // namespace engine
