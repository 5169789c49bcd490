/*
 * Adds up unscaled frame time and flips the enabled state of its object's graphic once the
 * interval is exceeded.
 */
#include "game/ui/blinking_element.h"

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/ui/graphic.h"

void BlinkingElement::Start() {
    graphic = gameObject().GetComponent<engine::Graphic>();
    timeSinceLastSwitch = 0;
    showGraphic = showGraphicAtStart;
    // The graphic keeps the scene's state until the first switch.
}

void BlinkingElement::Update() {
    timeSinceLastSwitch += engine::Time::unscaledDeltaTime;
    if (timeSinceLastSwitch > blinkingInterval) {
        showGraphic = !showGraphic;
        if (graphic) graphic->SetEnabled(showGraphic);
        // With an interval of 2, a switch at 2.05 leaves 0.05 towards the next.
        timeSinceLastSwitch -= blinkingInterval;
    }
}
