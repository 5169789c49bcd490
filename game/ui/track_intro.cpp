/*
 * Drives the alpha of two canvas groups from one routine. Awake leaves both clear, Play sets the
 * title and replaces a run still going, and Run rewrites the alphas every frame until the longer
 * of card and fade is over.
 */
#include "game/ui/track_intro.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"

std::string TrackIntro::Title(int number, const std::string& name, int par) {
    std::string text = "Hole " + std::to_string(number);
    if (!name.empty()) text += " \u00B7 " + name;
    return text + " \u00B7 Par " + std::to_string(par);
}

void TrackIntro::Awake() {
    if (engine::CanvasGroup* f = fade.Get()) {
        f->alpha = 0;
        f->blocksRaycasts = false;
    }
    if (engine::CanvasGroup* c = card.Get()) {
        c->alpha = 0;
        c->blocksRaycasts = false;
    }
}

void TrackIntro::Play(const std::string& text, bool withFade) {
    if (engine::Label* l = title.Get()) l->SetText(text);
    // Two runs at once would write the same alphas and fight over them.
    if (routine) StopRoutine(routine);
    routine = StartRoutine(Run(withFade));
}

engine::Routine TrackIntro::Run(bool withFade) {
    playing = true;
    engine::CanvasGroup* f = fade.Get();
    engine::CanvasGroup* c = card.Get();
    if (f) f->alpha = withFade ? 1.0f : 0.0f;
    float t = 0;
    const float total = cardInTime + cardHoldTime + cardOutTime;
    while (t < std::max(total, withFade ? fadeTime : 0.0f)) {
        // The tiny lower bound keeps a fadeTime of 0 from dividing by zero.
        if (f && withFade) f->alpha = 1 - std::clamp(t / std::max(fadeTime, 1e-4f), 0.0f, 1.0f);
        if (c) {
            const float in = std::clamp(t / std::max(cardInTime, 1e-4f), 0.0f, 1.0f);
            const float out = std::clamp((total - t) / std::max(cardOutTime, 1e-4f), 0.0f, 1.0f);
            // The lower ramp wins: with the default times (2.2 s in all) alpha is 0.5 at 0.1 s and
            // again at 2.0 s.
            c->alpha = std::min(in, out);
        }
        co_await engine::NextFrame();
        t += engine::Time::unscaledDeltaTime;
    }
    if (f) f->alpha = 0;
    if (c) c->alpha = 0;
    playing = false;
}
