#pragma once
// Selectable: the base of the controls (Button, Slider, Toggle): the interactable flag and
// the colour tint of the target graphic by state (normal, highlighted while a finger is
// over it, pressed while held on it, disabled while not interactable). The tint multiplies
// the target graphic's own colour and eases over `fadeDuration` seconds of real time.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"

namespace engine {

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.80f, 0.80f, 0.80f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;  // seconds of real time
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    Selectable() = default;
    /// Copies the settings, not the target graphic (a clone finds its own) nor listeners.
    Selectable(const Selectable& other);

    bool interactable() const { return interactable_; }
    void SetInteractable(bool v) { interactable_ = v; }
    /// Interactable itself, under no non-interactable canvas group, and enabled.
    bool IsInteractable() const;

    const ColorBlock& colors() const { return colors_; }
    void SetColors(const ColorBlock& c) { colors_ = c; }

    /// The graphic the tint goes to; the Graphic on the same object when not set.
    Graphic* targetGraphic() const { return targetGraphic_.Get(); }
    void SetTargetGraphic(Graphic* g) { targetGraphic_ = g; }

    State currentState() const;
    bool isPointerInside() const { return inside_ > 0; }
    bool isPointerDown() const { return down_ > 0; }

    void Awake() override;
    void OnDisable() override;
    void Update() override;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

private:
    bool interactable_ = true;
    ColorBlock colors_;
    Ref<Graphic> targetGraphic_;
    int inside_ = 0;  // pointers over it (fingers are counted apart)
    int down_ = 0;    // pointers pressed on it
    bool tintApplied_ = false;
};

}  // namespace engine
