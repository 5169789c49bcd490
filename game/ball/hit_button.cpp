#include "game/ball/hit_button.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/input/haptics.h"
#include "engine/input/input.h"
#include "engine/ui/slider.h"
#include "game/ball/ball.h"
#include "game/ball/gesture_area.h"
#include "game/course/game_manager.h"
#include "game/course/goal.h"
#include "game/persistence/comfort_settings.h"
#include "game/ui/gui_manager.h"

namespace {
// A tick the thumb can feel without it drowning the swing: 15 ms at half strength.
constexpr float kTickStrength = 0.5f;
constexpr float kTickSeconds = 0.015f;
// The ball in the cup: a firmer, longer pulse.
constexpr float kGoalStrength = 1.0f;
constexpr float kGoalSeconds = 0.12f;
}  // namespace

void HitButton::Awake() {
    enableHitting.Set([this] { EnableHitting(); });
    Ball::OnSleep.Add(enableHitting);
    onGoal.Set([] {
        if (ComfortSettings::Vibration()) engine::Haptics::Vibrate(kGoalStrength, kGoalSeconds);
    });
    Goal::OnGoal.Add(onGoal);
}

void HitButton::Start() {
    pressBeginTime = 0;
    pressed = false;
    padHeld = false;
}

void HitButton::Update() {
    using engine::Input;
    using engine::Key;
    if (Input::GetKeyDown(Key::GamepadA)) {
        padHeld = true;
        Press();
    } else if (padHeld && Input::GetKeyUp(Key::GamepadA)) {
        padHeld = false;
        Release();
    } else if (padHeld && !Input::GetKey(Key::GamepadA)) {
        // Let go while the button was hidden (a pause): like a finger lifted off it, no shot.
        padHeld = false;
        if (ComfortSettings::Mode() == ShotMode::HoldAndRelease) Cancel();
    }
    engine::Slider* s = slider.Get();
    if (!pressed || !s) return;
    // Triangle wave from min up to max and back, one swing per 2L / strengthAcceleration
    // seconds of scaled time, so it stands still while the game is paused.
    const float min = s->minValue();
    const float length = s->maxValue() - min;
    if (length <= 0) {
        s->SetValue(min);
        return;
    }
    const float t = (engine::Time::time - pressBeginTime) * strengthAcceleration * ComfortSettings::MeterSpeed();
    s->SetValue(min + length - std::abs(std::fmod(t, 2 * length) - length));
    FeelTurningPoints(t, length);
}

void HitButton::FeelTurningPoints(float t, float length) {
    const int halfSwing = static_cast<int>(std::floor(t / length));
    if (halfSwing != lastHalfSwing && ComfortSettings::Vibration())
        engine::Haptics::Vibrate(kTickStrength, kTickSeconds);
    lastHalfSwing = halfSwing;
}

void HitButton::OnDestroy() {
    if (enableHitting.IsRegistered()) Ball::OnSleep.Remove(enableHitting);
    if (onGoal.IsRegistered()) Goal::OnGoal.Remove(onGoal);
}

void HitButton::OnPointerDown(engine::PointerEventData& /*e*/) { Press(); }

void HitButton::Press() {
    OnPress.Invoke();
    handedToCamera = false;
    if (ComfortSettings::Mode() == ShotMode::TapTwice && pressed) {
        // The second tap shoots at the press itself: that is the moment the player timed.
        pressed = false;
        Shoot();
        return;
    }
    pressed = true;
    pressBeginTime = engine::Time::time;
    lastHalfSwing = 0;
}

void HitButton::OnPointerUp(engine::PointerEventData& /*e*/) { Release(); }

void HitButton::Release() {
    if (!pressed || ComfortSettings::Mode() == ShotMode::TapTwice) return;
    pressed = false;
    Shoot();
}

// A ball put back by a respawn shows the shot button at once but settles for a moment
// after the teleport; a shot released then is kept and taken at the ball's rest.
void HitButton::Shoot() {
    Ball* ball = Ball::Instance();
    if (!ball) return;
    if (!ball->IsAtRest()) {
        keptShot = true;
        keptStrength = slider ? slider->value() : 0.0f;
        return;
    }
    ball->Hit();
}

void HitButton::OnPointerExit(engine::PointerEventData& /*e*/) {
    // Between the two taps no finger is on the button, and every lift also leaves it.
    if (ComfortSettings::Mode() == ShotMode::TapTwice) return;
    Cancel();
}

void HitButton::Cancel() {
    pressed = false;
    if (engine::Slider* s = slider.Get()) s->SetValue(s->minValue());
}

void HitButton::OnDrag(engine::PointerEventData& e) {
    GestureArea* gestures = gestureArea.Get();
    if (!gestures) return;
    if (!handedToCamera) {
        const float threshold = gestures->dragThreshold;
        if (std::abs(e.position.x - e.pressPosition.x) <= threshold &&
            std::abs(e.position.y - e.pressPosition.y) <= threshold)
            return;
        handedToCamera = true;
        Cancel();
    }
    gestures->OnDrag(e);
}

void HitButton::OnEndDrag(engine::PointerEventData& e) {
    if (!handedToCamera) return;
    handedToCamera = false;
    if (GestureArea* gestures = gestureArea.Get()) gestures->OnEndDrag(e);
}

void HitButton::EnableHitting() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    if (gm->OutOfStrokes()) {
        if (!gm->InGoal()) gm->ShowParMessage();
        return;
    }
    if (keptShot && gm->GuiManager().UiState() == UIState::AimView) {
        keptShot = false;
        if (engine::Slider* s = slider.Get()) s->SetValue(keptStrength);
        if (Ball* ball = Ball::Instance()) ball->Hit();
        return;
    }
    keptShot = false;
    if (engine::Slider* s = slider.Get()) s->SetValue(s->minValue());
    GUIManager& gui = gm->GuiManager();
    if (gui.UiState() == UIState::RollingView)
        gui.TransitionTo(UIState::AimView);
    else if (gui.UiState() == UIState::ScoreboardOverRollingView)
        gui.TransitionTo(UIState::ScoreboardOverAimView);
}
