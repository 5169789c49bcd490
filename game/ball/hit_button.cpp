#include "game/ball/hit_button.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/ui/slider.h"
#include "game/ball/ball.h"
#include "game/course/game_manager.h"
#include "game/ui/gui_manager.h"

void HitButton::Awake() {
    enableHitting.Set([this] { EnableHitting(); });
    Ball::OnSleep.Add(enableHitting);
}

void HitButton::Start() {
    pressBeginTime = 0;
    pressed = false;
}

void HitButton::Update() {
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
    const float t = (engine::Time::time - pressBeginTime) * strengthAcceleration;
    s->SetValue(min + length - std::abs(std::fmod(t, 2 * length) - length));
}

void HitButton::OnDestroy() {
    if (enableHitting.IsRegistered()) Ball::OnSleep.Remove(enableHitting);
}

void HitButton::OnPointerDown(engine::PointerEventData& /*e*/) {
    OnPress.Invoke();
    pressed = true;
    pressBeginTime = engine::Time::time;
}

void HitButton::OnPointerUp(engine::PointerEventData& /*e*/) {
    if (!pressed) return;
    pressed = false;
    if (Ball* ball = Ball::Instance()) ball->Hit();
}

void HitButton::OnPointerExit(engine::PointerEventData& /*e*/) {
    pressed = false;
    if (engine::Slider* s = slider.Get()) s->SetValue(s->minValue());
}

void HitButton::EnableHitting() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    if (gm->OutOfStrokes()) {
        if (!gm->InGoal()) gm->ShowParMessage();
        return;
    }
    if (engine::Slider* s = slider.Get()) s->SetValue(s->minValue());
    GUIManager& gui = gm->GuiManager();
    if (gui.UiState() == UIState::RollingView)
        gui.TransitionTo(UIState::AimView);
    else if (gui.UiState() == UIState::ScoreboardOverRollingView)
        gui.TransitionTo(UIState::ScoreboardOverAimView);
}
