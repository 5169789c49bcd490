/*
 * Derives one of four states from two pointer counters and the interactable checks, and each
 * Update eases the target graphic's tint towards that state's colour. The pointer handlers only
 * move the counters, so a press becomes visible at the next Update. OnDisable clears both counters
 * and the tint flag, so a control enabled again starts unpressed and snaps to its colour.
 */
#include "engine/ui/selectable.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/ui/canvas.h"

namespace engine {

Selectable::Selectable(const Selectable& other)
    : Component(other), interactable_(other.interactable_), colors_(other.colors_) {}

bool Selectable::IsInteractable() const {
    if (!interactable_ || !isActiveAndEnabled()) return false;
    return ComputeGroupState(gameObject()).interactable;
}

Selectable::State Selectable::currentState() const {
    if (!IsInteractable()) return State::Disabled;
    // Both counts are needed: a finger held down (down_ 1) that has slid off (inside_ 0) gives
    // Normal.
    if (down_ > 0 && inside_ > 0) return State::Pressed;
    if (inside_ > 0) return State::Highlighted;
    return State::Normal;
}

void Selectable::Awake() {
    if (!targetGraphic_) targetGraphic_ = gameObject().GetComponent<Graphic>();
}

void Selectable::OnDisable() {
    inside_ = down_ = 0;
    tintApplied_ = false;
}

void Selectable::Update() {
    Graphic* g = targetGraphic_.Get();
    if (!g) return;
    Color c = colors_.normalColor;
    switch (currentState()) {
        case State::Normal: break;
        case State::Highlighted: c = colors_.highlightedColor; break;
        case State::Pressed: c = colors_.pressedColor; break;
        case State::Disabled: c = colors_.disabledColor; break;
    }
    const float m = colors_.colorMultiplier;
    c = {std::min(c.r * m, 1.0f), std::min(c.g * m, 1.0f), std::min(c.b * m, 1.0f), std::min(c.a * m, 1.0f)};
    g->CrossFadeTint(c, colors_.fadeDuration, !tintApplied_);
    tintApplied_ = true;
}

void Selectable::OnPointerDown(PointerEventData&) { ++down_; }
// Stops at zero: a release arriving after OnDisable cleared the count would otherwise leave -1 and
// hide the next press.
void Selectable::OnPointerUp(PointerEventData&) { down_ = std::max(down_ - 1, 0); }
void Selectable::OnPointerEnter(PointerEventData&) { ++inside_; }
void Selectable::OnPointerExit(PointerEventData&) { inside_ = std::max(inside_ - 1, 0); }

}  // namespace engine
