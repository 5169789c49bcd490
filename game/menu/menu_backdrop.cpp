/*
 * Blends the menu's sky, sun and camera between the views of neighbouring pages as the carousel
 * moves. Update turns the scrolled content's position into a fractional page and calls Apply only
 * when the page or the sway time has moved on. Apply remembers both values for that comparison,
 * then sets the shared render settings, the light and the camera. Time comes from the current
 * AmbientClock, or from real time when there is none.
 */
#include "game/menu/menu_backdrop.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"
#include "game/scenery/ambient_clock.h"

using engine::Color;
using engine::Vec3;

namespace {
Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

void MenuBackdrop::Start() {
    AmbientClock* clock = AmbientClock::Current();
    Apply(PageCoordinate(), clock ? clock->Now() : engine::Time::realtimeSinceStartup);
}

void MenuBackdrop::Update() {
    const float page = PageCoordinate();
    if (AmbientClock* clock = AmbientClock::Current()) {
        // The clock is woken before it is read, so a moving page is applied with the time after
        // waking.
        if (page != appliedPage_) clock->Wake();
        const double now = clock->Now();
        if (page != appliedPage_ || now != appliedAt_) Apply(page, now);
        return;
    }
    const double now = engine::Time::realtimeSinceStartup;
    // Without a clock, sway alone is limited to swayStepsPerSecond: at 20, steps are at least 0.05
    // s apart. A page change skips the limit, and zero or less applies every frame.
    if (page == appliedPage_ && swayStepsPerSecond > 0 && now - appliedAt_ < 1.0 / swayStepsPerSecond) return;
    Apply(page, now);
}

float MenuBackdrop::PageCoordinate() const {
    const ScrollSnapRect* pages = carousel.Get();
    const engine::RectTransform* moving = content.Get();
    if (!pages || !moving || pages->PagePositions().size() < 2) return 0;
    const auto& positions = pages->PagePositions();
    const float step = positions[0].x - positions[1].x;  // content moves left to show the next page
    if (std::fabs(step) < 1e-3f) return 0;
    // With pages at x = 0 and -800, step is 800, and content at -1200 gives page 1.5. Only the
    // first gap is measured, so pages must be evenly spaced; the clamp absorbs dragging past
    // either end.
    const float page = (positions[0].x - moving->anchoredPosition.x) / step;
    return std::clamp(page, 0.0f, static_cast<float>(positions.size() - 1));
}

void MenuBackdrop::Apply(float page, double swayTime) {
    appliedPage_ = page;
    appliedAt_ = swayTime;
    if (views.empty()) return;
    const int last = static_cast<int>(views.size()) - 1;
    const int i = std::clamp(static_cast<int>(std::floor(page)), 0, last);
    // The last view blends with itself. With three views, page 1.25 mixes views 1 and 2 with raw =
    // 0.25, eased to about 0.156.
    const int j = std::min(i + 1, last);
    const float raw = std::clamp(page - static_cast<float>(i), 0.0f, 1.0f);
    const float t = raw * raw * (3 - 2 * raw);
    const View& a = views[static_cast<std::size_t>(i)];
    const View& b = views[static_cast<std::size_t>(j)];

    engine::RenderSettings::skyTop = Mix(a.skyTop, b.skyTop, t);
    engine::RenderSettings::skyHorizon = Mix(a.skyHorizon, b.skyHorizon, t);
    engine::RenderSettings::skyBelow = Mix(a.skyBelow, b.skyBelow, t);

    if (engine::Light* light = sun.Get()) {
        light->color = Mix(a.sunColor, b.sunColor, t);
        light->intensity = a.sunIntensity + (b.sunIntensity - a.sunIntensity) * t;
        light->transform().SetLocalEulerAngles({a.sunElevation + (b.sunElevation - a.sunElevation) * t, 0, 0});
    }

    engine::Camera* cam = camera.Get();
    if (!cam) return;
    const float sway = swayDegrees * std::sin(static_cast<float>(swayTime) * 2 *
                                              engine::math::kPi / std::max(swayPeriod, 0.1f));
    const Vec3 center = a.center + (b.center - a.center) * t;
    const float radius = a.radius + (b.radius - a.radius) * t;
    // DeltaAngle takes the short way round: from 350 to 10 degrees turns 20 forwards, not 340
    // back.
    const float yaw = a.yaw + engine::math::DeltaAngle(a.yaw, b.yaw) * t + sway;
    const float pitch = a.pitch + (b.pitch - a.pitch) * t;
    // Fit the sphere in the narrower of the two fields of view.
    const float vfov = cam->fieldOfView() * engine::math::kDeg2Rad;
    const float aspect = engine::Screen::width() > 0
                             ? static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height())
                             : 16.0f / 9.0f;
    const float hfov = 2 * std::atan(std::tan(vfov * 0.5f) * aspect);
    const float fov = std::min(vfov, hfov);
    // At this distance the view's edges just touch the sphere: radius 5 and a 60 degree field give
    // 5 / sin(30) = 10.
    const float distance = radius / std::sin(fov * 0.5f);
    const engine::Quat look = engine::math::Euler(pitch, yaw, 0);
    // Backing away from the centre along the view direction makes sway orbit the scene and keeps
    // the centre mid-screen.
    cam->transform().SetPosition(center - engine::math::Forward(look) * distance);
    cam->transform().SetRotation(look);
}
