#include "game/ui/text_scale.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/persistence/comfort_settings.h"

void InterfaceTextScale::Awake() {
    if (const auto* scaler = gameObject().GetComponent<engine::CanvasScaler>())
        baseReference_ = scaler->referenceResolution;
    Update();
}

bool InterfaceTextScale::ControlsClear() const {
    const engine::Vec2 screen = engine::UiScreen::size;
    std::vector<engine::Rect> rects;
    for (const auto& ref : apart)
        if (const engine::RectTransform* r = ref.Get(); r && r->gameObject().activeInHierarchy())
            rects.push_back(r->ScreenRect());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const engine::Rect& a = rects[i];
        if (a.x < -0.5f || a.y < -0.5f || a.xMax() > screen.x + 0.5f || a.yMax() > screen.y + 0.5f) return false;
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
            const engine::Rect& b = rects[j];
            if (a.x < b.xMax() - 0.5f && b.x < a.xMax() - 0.5f && a.y < b.yMax() - 0.5f && b.y < a.yMax() - 0.5f)
                return false;
        }
    }
    return true;
}

void InterfaceTextScale::SetCanvasScale(engine::CanvasScaler& scaler, float s) {
    applied_ = s;
    if (scaler.referenceResolution != baseReference_ / s) scaler.referenceResolution = baseReference_ / s;
}

void InterfaceTextScale::Update() {
    auto* scaler = gameObject().GetComponent<engine::CanvasScaler>();
    if (!scaler) return;
    if (baseScales_.size() != mustFit.size()) {
        baseScales_.clear();
        for (const auto& ref : mustFit)
            baseScales_.push_back(ref ? ref->gameObject().transform().localScale() : engine::Vec3(1));
    }
    const float wanted = std::max(1.0f, ComfortSettings::TextScale());

    // The largest scale, in steps down from the wanted one, that keeps the controls clear;
    // found again only when the setting, the screen or the controls' own layout changed.
    SetCanvasScale(*scaler, 1);
    std::vector<engine::Rect> at1;
    for (const auto& ref : apart) at1.push_back(ref ? ref->ScreenRect() : engine::Rect{});
    float s = applied_;
    if (wanted != lastWanted_ || engine::UiScreen::size != lastScreen_ || at1 != lastApartAt1_) {
        lastWanted_ = wanted;
        lastScreen_ = engine::UiScreen::size;
        lastApartAt1_ = at1;
        s = wanted;
        for (; s > 1; s = std::max(1.0f, s - 0.05f)) {
            SetCanvasScale(*scaler, s);
            if (ControlsClear()) break;
        }
    } else {
        s = lastScale_;
    }
    lastScale_ = s;
    SetCanvasScale(*scaler, s);
    // Each card: shrunk back (about its pivot) by what it overhangs the screen at this scale,
    // but never below its size at 100 %.
    const engine::Vec2 screen = engine::UiScreen::size;
    for (std::size_t i = 0; i < mustFit.size(); ++i) {
        engine::RectTransform* panel = mustFit[i].Get();
        if (!panel) continue;
        engine::Transform& t = panel->gameObject().transform();
        t.SetLocalScale(baseScales_[i]);
        const engine::Rect full = panel->ScreenRect();
        float hold = 1;
        if (full.width > 0) hold = std::min(hold, screen.x * margin / full.width);
        if (full.height > 0) hold = std::min(hold, screen.y * margin / full.height);
        hold = std::max(hold, 1.0f / s);
        t.SetLocalScale({baseScales_[i].x * hold, baseScales_[i].y * hold, baseScales_[i].z});
    }
}
