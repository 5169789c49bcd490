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

// How far (at most 1) a card may be scaled about its pivot to lie within the screen less
// its margin; a card whose centre sits off the middle (the scoreboard a little above it)
// runs out on its nearer edge first.
float InterfaceTextScale::FitAboutPivot(const engine::Rect& full, engine::Vec2 pivot, engine::Vec2 screen) const {
    float hold = 1;
    const auto fit = [&hold](float from, float toLow, float toHigh, float low, float high) {
        // `from`: the pivot; `low`, `high`: the card's edges; `toLow`, `toHigh`: the allowed ones.
        if (from - low > 0) hold = std::min(hold, (from - toLow) / (from - low));
        if (high - from > 0) hold = std::min(hold, (toHigh - from) / (high - from));
    };
    const engine::Vec2 gap = screen * (1 - margin) * 0.5f;
    const engine::Vec2 at{full.x + pivot.x * full.width, full.y + pivot.y * full.height};
    fit(at.x, gap.x, screen.x - gap.x, full.x, full.xMax());
    fit(at.y, gap.y, screen.y - gap.y, full.y, full.yMax());
    return hold;
}

// How far (at most 1) a card may be scaled about its pivot to leave every shown control of
// `keepClearOf` uncovered: it draws back from each towards its pivot, sideways or up and
// down, whichever leaves more of it.
float InterfaceTextScale::ClearOfControls(const engine::Rect& full, engine::Vec2 pivot) const {
    const engine::Vec2 at{full.x + pivot.x * full.width, full.y + pivot.y * full.height};
    // The scale that keeps the card's side between `from` and `edge` short of `limit`.
    const auto shortOf = [](float from, float edge, float limit) {
        return edge == from ? 1.0f : std::clamp((limit - from) / (edge - from), 0.0f, 1.0f);
    };
    float hold = 1;
    for (const auto& ref : keepClearOf) {
        const engine::RectTransform* c = ref.Get();
        if (!c || !c->gameObject().activeInHierarchy() || c->poseHidden() || c->poseLeaving()) continue;
        const engine::Rect o = c->ScreenRect();
        if (!(o.x < full.xMax() && full.x < o.xMax() && o.y < full.yMax() && full.y < o.yMax())) continue;
        float sideways = 0, upDown = 0;
        if (o.x >= at.x) sideways = shortOf(at.x, full.xMax(), o.x);
        else if (o.xMax() <= at.x) sideways = shortOf(at.x, full.x, o.xMax());
        if (o.y >= at.y) upDown = shortOf(at.y, full.yMax(), o.y);
        else if (o.yMax() <= at.y) upDown = shortOf(at.y, full.y, o.yMax());
        if (sideways == 0 && upDown == 0) continue;  // over the card's pivot: no scale clears it
        hold = std::min(hold, std::max(sideways, upDown));
    }
    return hold;
}

void InterfaceTextScale::SetCanvasScale(engine::CanvasScaler& scaler, float s) {
    applied_ = s;
    if (scaler.referenceResolution != baseReference_ / s) scaler.referenceResolution = baseReference_ / s;
}

void InterfaceTextScale::Update() {
    auto* scaler = gameObject().GetComponent<engine::CanvasScaler>();
    if (!scaler) return;
    if (baseScales_.size() != mustFit.size()) {
        setScales_.assign(mustFit.size(), engine::Vec3(-1));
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
        // A scale this component did not set came from a layout (a ScreenLayout fitting the
        // card to a new screen shape): that is the card's 100 % now.
        if (i < setScales_.size() && t.localScale() != setScales_[i]) baseScales_[i] = t.localScale();
        t.SetLocalScale(baseScales_[i]);
        const engine::Rect full = panel->ScreenRect();
        const float hold = std::min(std::max(FitAboutPivot(full, panel->pivot, screen), 1.0f / s),
                                    ClearOfControls(full, panel->pivot));
        t.SetLocalScale({baseScales_[i].x * hold, baseScales_[i].y * hold, baseScales_[i].z});
        setScales_[i] = t.localScale();
    }
}

InterfaceTextScale* ScaleWithText(engine::Object* canvas, std::initializer_list<engine::Object*> cards) {
    if (!canvas) return nullptr;
    auto* scale = canvas->AddComponent<InterfaceTextScale>();
    for (engine::Object* card : cards)
        if (card) scale->mustFit.emplace_back(card->GetComponent<engine::RectTransform>());
    return scale;
}
