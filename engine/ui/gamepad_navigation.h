#pragma once
// GamepadNavigation: a game controller working the interface of one scene. Put it beside
// that scene's EventSystem; it acts only while that event system is the current one.
//
// The D-pad moves the focus to the nearest control shown in the direction pressed (an
// interactable Selectable of this scene, active, under enabled canvases, on the screen, and
// not covered: a finger at its centre would press it, so a dialog's backdrop keeps the focus
// on the dialog). The first press focuses the first usable control of `firstChoices`, else
// the top control (leftmost of its row).
// A clicks the focused control on its release (a button's click, a toggle switched; the
// press and the release are both A's, as a finger's are). On a focused slider D-pad left
// and right move the value by `sliderStep` of its range instead.
//
// The focus is drawn as a ring round the control: a dark band outside a bright one, so it
// reads on light cards and dark backgrounds alike. It shows from the first gamepad press
// on and goes away when a finger (or the mouse) touches the screen.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/selectable.h"

namespace engine {

class EventSystem;

class GamepadNavigation : public Component {
public:
    Color ringColor{1.0f, 0.80f, 0.15f, 1};
    Color ringOutlineColor{0.08f, 0.09f, 0.16f, 0.9f};
    float ringWidth = 6;    // canvas units, each band
    float ringGap = 6;      // canvas units between the control and the ring
    float sliderStep = 0.1f;
    /// Where the first press puts the focus, in order of preference (the screen's main action).
    std::vector<Ref<Selectable>> firstChoices;

    Selectable* focused() const { return focused_.Get(); }
    /// Moves the focus (and the ring) to `s`; null hides both.
    void Focus(Selectable* s);
    /// The controls the focus can go to now.
    std::vector<Selectable*> Candidates() const;
    /// True while the ring is shown round the focused control.
    bool ringShown() const { return ring_.Get() != nullptr; }

    void Update() override;
    void OnDisable() override;

private:
    bool Usable(const Selectable& s) const;
    void Move(Vec2 direction);
    void Submit();
    void ShowRing();
    void HideRing();

    Ref<Selectable> focused_;
    Ref<Object> ring_;
};

}  // namespace engine
