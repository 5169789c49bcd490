#pragma once
// HoldControl: reports a finger held on an interface element — true when it presses, false
// when it lifts or slides off. The rotate-left and rotate-right controls of the course
// scene drive the follow rig with it.

#include "engine/core/component.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_listeners.h"

class HoldControl : public engine::Component,
                    public engine::IPointerDownHandler,
                    public engine::IPointerUpHandler,
                    public engine::IPointerExitHandler {
public:
    engine::Listeners<bool> onHeld;

    bool held() const { return held_; }

    void OnPointerDown(engine::PointerEventData&) override { Set(true); }
    void OnPointerUp(engine::PointerEventData&) override { Set(false); }
    void OnPointerExit(engine::PointerEventData&) override { Set(false); }
    void OnDisable() override { Set(false); }

private:
    void Set(bool held) {
        if (held == held_) return;
        held_ = held;
        onHeld.Invoke(held);
    }
    bool held_ = false;
};
