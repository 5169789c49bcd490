#pragma once
// BlinkingElement: makes the interface graphic on its object blink every blinkingInterval
// seconds of real time (it keeps blinking while the game is paused). The remainder of a
// switch carries over, so the rhythm does not drift; at most one switch per frame.

#include "engine/core/component.h"

namespace engine {
class Graphic;
}

class BlinkingElement : public engine::Component {
public:
    float blinkingInterval = 2;
    bool showGraphicAtStart = true;

    void Start() override;
    void Update() override;

    bool ShowGraphic() const { return showGraphic; }

private:
    engine::Graphic* graphic = nullptr;
    bool showGraphic = true;
    float timeSinceLastSwitch = 0;
};
