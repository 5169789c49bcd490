/*
 * Runs a notice from a single countdown: Show fills it and Update drains it in unscaled time, with
 * the animator triggered only as it starts and as it runs out.
 */
#include "game/ui/notice.h"

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/ui/animator.h"
#include "engine/ui/label.h"

void Notice::Show(std::string_view message) {
    if (engine::Label* label = text.Get()) label->SetText(message);
    // Tested before the countdown is refilled, so a notice still showing does not play its
    // entrance again.
    if (remaining_ <= 0)
        if (auto* animator = gameObject().GetComponent<engine::Animator>()) animator->SetTrigger("in");
    remaining_ = showSeconds;
}

void Notice::Update() {
    if (remaining_ <= 0) return;
    remaining_ -= engine::Time::unscaledDeltaTime;
    if (remaining_ <= 0)
        if (auto* animator = gameObject().GetComponent<engine::Animator>()) animator->SetTrigger("out");
}
