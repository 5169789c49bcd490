#pragma once
// Button: raises onClick when a pointer that was pressed on it is released on it, while
// it is enabled and interactable. Listeners are added, removed by id, or all removed.

#include "engine/ui/selectable.h"
#include "engine/ui/ui_listeners.h"

namespace engine {

class Button : public Cloneable<Button, Selectable>, public IPointerClickHandler {
public:
    Button() = default;
    /// A clone starts without listeners (they are bound to the original's targets).
    Button(const Button& other) : Cloneable<Button, Selectable>(other) {}

    Listeners<> onClick;

    void OnPointerClick(PointerEventData& e) override;
};

}  // namespace engine
