#pragma once
// HitButton: the shot button. Press and hold to swing the strength slider (a triangle wave
// in scaled time); release to shoot; sliding off cancels. When the ball comes to rest it
// offers the next shot, or ends the track when the strokes are used up.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_listeners.h"

namespace engine {
class Slider;
}

class HitButton : public engine::Component,
                  public engine::IPointerDownHandler,
                  public engine::IPointerUpHandler,
                  public engine::IPointerExitHandler {
public:
    // [SECTION] scene values
    float strengthAcceleration = 1;
    engine::Ref<engine::Slider> slider;
    engine::Listeners<> OnPress;  // scene-bound; raised on every press first

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;

    bool Pressed() const { return pressed; }

private:
    void EnableHitting();

    bool pressed = false;
    float pressBeginTime = 0;
    engine::Handler<> enableHitting;
};
