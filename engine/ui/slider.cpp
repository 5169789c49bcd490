/*
 * Keeps one clamped value and mirrors it into the anchors of the fill and handle. A pointer
 * position goes through NormalizedAt to a fraction of the track, then through SetNormalizedValue
 * to Set, where the value is stored, shown and, if it changed, announced. OnPointerDown fixes the
 * grip offset that the following OnDrag calls keep subtracting.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"

namespace engine {

void Slider::SetMinValue(float v) {
    min_ = v;
    // A new bound can leave the old value out of range, so it is clamped again, and listeners hear
    // of it if it moves.
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    max_ = v;
    Set(value_, true);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    if (min_ == max_) return 0;
    return math::InverseLerp(min_, max_, value_);
}

void Slider::SetNormalizedValue(float n) { SetValue(math::LerpUnclamped(min_, max_, math::Clamp01(n))); }

void Slider::Set(float v, bool notify) {
    const float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    const bool changed = v != value_;
    value_ = v;
    UpdateVisuals();
    // Raised last, so a listener already sees the new value and anchors; setting the same value
    // again is silent.
    if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
    const int a = axis();
    const float n = normalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        // Reversed, the fill grows from the far end: at 0.25 it spans 0.75 to 1.
        fill->anchorMin[a] = reversed() ? 1 - n : 0;
        fill->anchorMax[a] = reversed() ? 1 : n;
    }
    if (RectTransform* handle = handleRect.Get()) {
        const float p = reversed() ? 1 - n : n;
        handle->anchorMin[a] = handle->anchorMax[a] = p;
    }
}

void Slider::Awake() {
    Selectable::Awake();
    UpdateVisuals();
}

Rect Slider::TrackRect() const {
    // The handle moves within its parent; without a handle the fill fills its parent.
    for (const Ref<RectTransform>* r : {&handleRect, &fillRect})
        if (RectTransform* rt = r->Get())
            if (Object* parent = rt->gameObject().parent())
                if (auto* prt = parent->GetComponent<RectTransform>()) return prt->ScreenRect();
    if (auto* own = gameObject().GetComponent<RectTransform>()) return own->ScreenRect();
    return {};
}

float Slider::NormalizedAt(Vec2 screen) const {
    const Rect track = TrackRect();
    const int a = axis();
    const float len = a == 0 ? track.width : track.height;
    if (len <= 0) return normalizedValue();
    // Track starting at 100, 200 long, finger at 160, grip 10: (60 - 10) / 200 = 0.25, or 0.75
    // when reversed.
    const float t = math::Clamp01(((a == 0 ? screen.x - track.x : screen.y - track.y) - gripOffset_) / len);
    return reversed() ? 1 - t : t;
}

float Slider::ValueAtScreenPosition(Vec2 screen) const {
    Slider* self = const_cast<Slider*>(this);
    const float saved = gripOffset_;
    // Zeroed for this one call because NormalizedAt subtracts it, then restored so a drag under
    // way keeps its grip.
    self->gripOffset_ = 0;
    float v = math::LerpUnclamped(min_, max_, NormalizedAt(screen));
    self->gripOffset_ = saved;
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    onPointerDown.Invoke();
    if (!IsInteractable()) return;
    gripOffset_ = 0;
    if (RectTransform* handle = handleRect.Get()) {
        const Rect hr = handle->ScreenRect();
        if (hr.Contains(e.position)) gripOffset_ = (axis() == 0 ? e.position.x - hr.center().x : e.position.y - hr.center().y);
    }
    SetNormalizedValue(NormalizedAt(e.position));
}

void Slider::OnPointerUp(PointerEventData& e) {
    Selectable::OnPointerUp(e);
    onPointerUp.Invoke();
}

void Slider::OnDrag(PointerEventData& e) {
    if (!IsInteractable()) return;
    SetNormalizedValue(NormalizedAt(e.position));
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

}  // namespace engine
