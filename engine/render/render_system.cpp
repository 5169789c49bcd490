#include "engine/render/render_system.h"

#include <algorithm>
#include <cassert>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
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

void Grow(Bounds& b, bool& any, const Bounds& local, const Mat4& model) {
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner((i & 1) ? local.max.x : local.min.x, (i & 2) ? local.max.y : local.min.y,
                          (i & 4) ? local.max.z : local.min.z);
        const Vec3 w(model * Vec4(corner, 1));
        if (!any) {
            b.min = b.max = w;
            any = true;
        }
        b.min = glm::min(b.min, w);
        b.max = glm::max(b.max, w);
    }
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
    m.vertices.clear();
    m.indices.clear();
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
        m.vertices.push_back({points[i] - offset, n, colors[i], {along, 0}});
        m.vertices.push_back({points[i] + offset, n, colors[i], {along, 1}});
        if (i > 0) {
            const auto b = static_cast<std::uint32_t>(2 * i);
            m.indices.insert(m.indices.end(), {b - 2, b - 1, b + 1, b - 2, b + 1, b});
        }
    }
    m.MarkChanged();
    DrawItem item;
    item.mesh = &m;
    item.material = ribbonMaterial_.get();
    item.castShadows = item.receiveShadows = false;
    item.dashLength = dash;
    item.gapLength = gap;
    frame_.transparent.push_back(item);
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
        f.projection = camera->ProjectionMatrix(static_cast<float>(f.width) / static_cast<float>(f.height));
        f.eye = camera->transform().position();
        f.forward = camera->transform().forward();
        f.fieldOfView = camera->fieldOfView();
        f.nearPlane = camera->nearClipPlane();
        f.farPlane = camera->farClipPlane();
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
        Grow(f.sceneBounds, any, item.mesh->bounds(), item.model);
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

    const Vec3 eye = f.eye;
    auto depth = [&](const DrawItem& d) {
        return glm::distance(eye, Vec3(d.model * Vec4(d.mesh->bounds().center(), 1)));
    };
    std::stable_sort(f.transparent.begin(), f.transparent.end(),
                     [&](const DrawItem& a, const DrawItem& b) { return depth(a) > depth(b); });
}

void RenderSystem::Render() {
    Gather();
    for (ReflectionProbe* p : Registry<ReflectionProbe>::all()) {
        if (!p->isActiveAndEnabled() || !p->renderPending()) continue;
        device_->RenderProbe(*p, p->transform().position(), frame_);
        p->MarkRendered();
    }
    overlay_.Reset(frame_.width, frame_.height);
    // A pass may add or remove passes: walk a copy.
    const auto passes = passes_;
    for (const Pass& pass : passes) pass.draw(overlay_);
    device_->DrawFrame(frame_, overlay_);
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
