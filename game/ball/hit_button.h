#pragma once
// HitButton: the shot button. Press and hold to swing the strength slider (a triangle wave
// in scaled time); release to shoot; sliding off cancels. When the ball comes to rest it
// offers the next shot, or ends the track when the strokes are used up.
//
// The player's comfort settings change how it is worked (ComfortSettings):
//  - meter speed: the swing runs at strengthAcceleration x the chosen factor;
//  - tap mode: a tap starts the swing and the next press shoots; a finger lifting or
//    leaving the button cancels nothing (the swing runs on between the taps);
//  - a finger that presses the button and then moves further than the gesture area's drag
//    threshold from the press point turns the camera instead: the shot is called off and
//    the drag is handed to `gestureArea`;
//  - a gamepad's A button works it as a finger on it does (hold and release, or two
//    presses in tap mode) while the button is shown;
//  - vibration: a short pulse where the swing turns at its top and its bottom, and a longer
//    one when the ball drops into the goal.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_listeners.h"

namespace engine {
class Slider;
}
class GestureArea;

class HitButton : public engine::Component,
                  public engine::IPointerDownHandler,
                  public engine::IPointerUpHandler,
                  public engine::IPointerExitHandler,
                  public engine::IDragHandler,
                  public engine::IEndDragHandler {
public:
    // [SECTION] scene values
    float strengthAcceleration = 1;
    engine::Ref<engine::Slider> slider;
    engine::Listeners<> OnPress;  // scene-bound; raised on every press first
    engine::Ref<GestureArea> gestureArea;  // takes over a drag that strays off the shot; may be null

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

    bool Pressed() const { return pressed; }

private:
    void Press();
    void Release();
    void EnableHitting();
    void Cancel();
    /// Pulses when the swing has passed one of its ends since the last frame.
    void FeelTurningPoints(float t, float length);

    bool pressed = false;
    bool keptShot = false;  // released while the ball was still settling; taken at its rest
    float keptStrength = 0;
    void Shoot();
    bool handedToCamera = false;  // this drag turns the camera now
    bool padHeld = false;         // the gamepad's A pressed it and has not let go yet
    int lastHalfSwing = 0;        // floor(t / L) at the last frame: odd while falling
    float pressBeginTime = 0;
    engine::Handler<> enableHitting;
    engine::Handler<> onGoal;
};
