#pragma once
// TrackIntro: what a player sees as a track begins. A quick fade from the sky's colour
// hides the ball's jump from the last hole to the new tee, and a title card names the
// track ("Hole 2 · Dog Leg · Par 3") for a moment. Runs in real time, so a replay at
// double speed or a pause does not cut it short.

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {
class CanvasGroup;
class Label;
}  // namespace engine

class TrackIntro : public engine::Component {
public:
    // [SECTION] scene values
    engine::Ref<engine::CanvasGroup> fade;   // full screen, over the course, under the controls
    engine::Ref<engine::CanvasGroup> card;   // the title card
    engine::Ref<engine::Label> title;
    float fadeTime = 0.35f;    // seconds from covered to clear
    float cardInTime = 0.2f;
    float cardHoldTime = 1.6f;
    float cardOutTime = 0.4f;

    /// The card's text for track `number` (from 1).
    static std::string Title(int number, const std::string& name, int par);

    /// Shows the card; `withFade` also uncovers the view from a cover (a change of track).
    void Play(const std::string& text, bool withFade);
    bool Playing() const { return playing; }

    void Awake() override;

private:
    engine::Routine Run(bool withFade);
    engine::RoutineHandle routine;
    bool playing = false;
};
