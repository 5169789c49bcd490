/*
 * Keeps the comfort page's toggles, slider and percent text in step with the stored
 * ComfortSettings. Refresh() copies the settings into the controls, and Show() calls it before the
 * page's canvas is enabled, so the page opens with current values. Data goes the other way in
 * OnMeterSpeedChanged(), which stores the slider's value and updates the text from the setting.
 */
#include "game/ui/comfort_menu.h"

#include <cmath>
#include <string>

#include "engine/core/object.h"
#include "engine/ui/animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "game/persistence/comfort_settings.h"

namespace {

void Choose(const engine::Ref<engine::Toggle>& toggle, bool on) {
    // Set without notifying, so that showing a stored value does not count as the player choosing
    // it.
    if (engine::Toggle* t = toggle.Get()) t->SetIsOnWithoutNotify(on);
}

void Fire(const engine::Ref<engine::Canvas>& canvas, const char* trigger) {
    if (engine::Canvas* c = canvas.Get())
        if (auto* a = c->gameObject().GetComponent<engine::Animator>()) a->SetTrigger(trigger);
}

}  // namespace

void ComfortMenu::Start() {
    Refresh();
    if (engine::Canvas* p = page.Get()) p->SetEnabled(false);
}

void ComfortMenu::Show() {
    Refresh();
    Fire(mainCanvas, "out");
    if (engine::Canvas* p = page.Get()) p->SetEnabled(true);
}

void ComfortMenu::Hide() {
    Fire(mainCanvas, "in");
    if (engine::Canvas* p = page.Get()) p->SetEnabled(false);
}

bool ComfortMenu::IsShown() const {
    const engine::Canvas* p = page.Get();
    return p && p->enabled();
}

void ComfortMenu::Refresh() {
    const bool left = ComfortSettings::LeftHanded();
    Choose(rightHanded, !left);
    Choose(leftHanded, left);
    // The array index is compared with the setting's enum value, so the toggles must stand in the
    // enum's order.
    for (int i = 0; i < 3; ++i) Choose(buttonSizes[i], static_cast<int>(ComfortSettings::ButtonSize()) == i);
    const bool tap = ComfortSettings::Mode() == ShotMode::TapTwice;
    Choose(holdMode, !tap);
    Choose(tapMode, tap);
    if (engine::Slider* s = meterSpeed.Get()) s->SetValueWithoutNotify(ComfortSettings::MeterSpeed() * 100);
    // Rounds to the nearest whole percent, since a cast alone would cut 114.99 down to 114.
    if (engine::Label* l = meterSpeedText.Get())
        l->SetText(std::to_string(static_cast<int>(std::lround(ComfortSettings::MeterSpeed() * 100))));
    const bool vibration = ComfortSettings::Vibration();
    Choose(vibrationOn, vibration);
    Choose(vibrationOff, !vibration);
    const bool hint = ComfortSettings::SlopeHint();
    Choose(slopeHintOn, hint);
    Choose(slopeHintOff, !hint);
    for (int i = 0; i < 3; ++i)
        Choose(textSizes[i], ComfortSettings::TextScalePercent() == ComfortSettings::kTextScales[i]);
}

void ComfortMenu::OnMeterSpeedChanged() {
    const engine::Slider* s = meterSpeed.Get();
    if (!s) return;
    // The slider counts in percent and the setting in fractions, so 125 is stored as 1.25.
    ComfortSettings::SetMeterSpeed(s->value() / 100);
    if (engine::Label* l = meterSpeedText.Get())
        l->SetText(std::to_string(static_cast<int>(std::lround(ComfortSettings::MeterSpeed() * 100))));
}
