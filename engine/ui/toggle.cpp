/*
 * Keeps toggles and their group agreeing on which one is on, and fades each toggle's graphic to
 * match. A change runs through Set, which checks with the group whether switching off is allowed
 * and has it turn the others off before raising its own event. Toggles stay in the group's list
 * only while enabled: OnEnable and SetGroup add them, OnDisable and OnDestroy remove them.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

#include "engine/core/object.h"

namespace engine {

void Toggle::SetGroup(ToggleGroup* g) {
    if (ToggleGroup* old = group_.Get()) old->UnregisterToggle(*this);
    group_ = g;
    if (g && isActiveAndEnabled()) {
        g->RegisterToggle(*this);
        if (isOn_) g->NotifyToggleOn(*this);
    }
}

void Toggle::Set(bool on, bool notify) {
    const bool was = isOn_;
    isOn_ = on;
    ToggleGroup* g = group_.Get();
    if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
        // isOn_ is already stored, so AnyTogglesOn sees the new state. Switching off the last one
        // leaves none on, so it is put back, and as it then equals `was`, no event is raised.
        if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            isOn_ = true;
            g->NotifyToggleOn(*this, notify);
        }
    }
    ShowGraphic(false);
    if (isOn_ != was && notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic(bool instant) {
    Graphic* gr = graphic.Get();
    if (!gr) return;
    // A graphic set after the toggle was made shows its state at once, then fades.
    if (gr != shownGraphic_) instant = true;
    shownGraphic_ = gr;
    gr->CrossFadeTint({1, 1, 1, isOn_ ? 1.0f : 0.0f}, colors().fadeDuration, instant);
}

void Toggle::Awake() {
    Selectable::Awake();
    ShowGraphic(true);
}

void Toggle::OnEnable() {
    if (ToggleGroup* g = group_.Get()) {
        g->RegisterToggle(*this);
        if (isOn_) g->NotifyToggleOn(*this, true);
    }
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (ToggleGroup* g = group_.Get()) g->UnregisterToggle(*this);
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.Get()) g->UnregisterToggle(*this);
}

void Toggle::Update() {
    Selectable::Update();
    // Catches a graphic assigned directly to the public field, or a tint target changed elsewhere.
    if (Graphic* gr = graphic.Get(); gr && (gr != shownGraphic_ || gr->tintTarget().a != (isOn_ ? 1.0f : 0.0f)))
        ShowGraphic(false);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    SetIsOn(!isOn_);
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const Ref<Toggle>& t : toggles_)
        if (t && t->isOn()) out.push_back(t.Get());
    return out;
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
    // Walks a copy, since a listener called below may register or unregister toggles and so change
    // the list.
    for (const Ref<Toggle>& ref : std::vector<Ref<Toggle>>(toggles_))
        if (Toggle* t = ref.Get(); t && t != &toggle && t->isOn()) {
            t->isOn_ = false;
            t->ShowGraphic(false);
            if (notify) t->onValueChanged.Invoke(false);
        }
}

void ToggleGroup::RegisterToggle(Toggle& toggle) {
    for (const Ref<Toggle>& t : toggles_)
        if (t.Get() == &toggle) return;
    toggles_.emplace_back(&toggle);
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
    // Also drops references to toggles that are gone.
    std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return !t || t.Get() == &toggle; });
}

}  // namespace engine
