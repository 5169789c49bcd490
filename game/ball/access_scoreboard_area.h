#pragma once
// AccessScoreboardArea: the scoreboard is shown while the pointer is held on this area.

#include "engine/core/component.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_listeners.h"

class AccessScoreboardArea : public engine::Component,
                             public engine::IPointerDownHandler,
                             public engine::IPointerUpHandler {
public:
    engine::Listeners<> onScoreboardAccess;  // scene-bound; raised on every press

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
};
