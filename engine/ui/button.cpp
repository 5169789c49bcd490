/*
 * Passes pointer clicks on to onClick's listeners.
 */
#include "engine/ui/button.h"

namespace engine {

void Button::OnPointerClick(PointerEventData&) {
    // Tested at click time, so disabling mid-press drops the click.
    if (!IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace engine
