#pragma once
// Toggle: on or off, flipped by a click. Its `graphic` (a check mark, a filled pill) shows
// while on, fading in and out over the colour fade duration. In a ToggleGroup at most one
// toggle is on: turning one on turns the others off; without allowSwitchOff the last one
// on cannot be turned off (the group always has one choice).
// onValueChanged is raised with the new value on every change, from a click or from code.
// Not cloned with its object (its graphic and group are references).

#include <vector>

#include "engine/core/ref.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_listeners.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Ref<Graphic> graphic;
    Listeners<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }

    ToggleGroup* group() const { return group_.Get(); }
    void SetGroup(ToggleGroup* group);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void OnPointerClick(PointerEventData& e) override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowGraphic(bool instant);

    bool isOn_ = false;
    Ref<ToggleGroup> group_;
    Graphic* shownGraphic_ = nullptr;  // the graphic last brought in line (a new one snaps)
};

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    /// Turns every other toggle of the group off.
    void NotifyToggleOn(Toggle& toggle, bool notify = true);
    void RegisterToggle(Toggle& toggle);
    void UnregisterToggle(Toggle& toggle);

private:
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
