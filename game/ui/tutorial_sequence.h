#pragma once
// TutorialSequence: shows the first-track hints one at a time. Each step is a holder object
// with one TutorialMessage below it; the step shown is the first whose hint has not been
// dismissed, and only while the course is on `track` and the player is aiming, so a hint
// never covers a rolling ball or another course's first track. Once every hint is
// dismissed (remembered by the hints themselves), nothing shows again.
//
// The card shown is placed every frame from where the controls really are, as the hand,
// the shot button's size, the text size and the screen's shape have laid them out: beside
// the controls it explains, never over any of `keepClear` (so a touch aimed at a control
// always reaches it) nor over the ball. Where no such place exists the card waits unseen.
//
// The holders start active so that each hint decides at creation whether it is still due;
// the first Update sets them as they should be, before anything is drawn.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class Label;
class Object;
class RectTransform;
}  // namespace engine
class TutorialMessage;

class TutorialSequence : public engine::Component {
public:
    struct Step {
        engine::Ref<engine::Object> holder;  // anchored and pivoted at its parent's bottom-left
        engine::Ref<TutorialMessage> hint;
        engine::Ref<engine::Label> label;    // sized to the card's width, the card to its text
        std::function<std::string()> text;   // what the label says now (null: left as built)
        /// What the hint is about: the card goes beside these (none: the screen's middle).
        std::vector<engine::Ref<engine::RectTransform>> near;
    };
    // [SECTION] scene values
    std::vector<Step> steps;  // in the order they are shown
    std::vector<engine::Ref<engine::RectTransform>> keepClear;
    engine::Ref<engine::Object> ball;  // kept clear as well, where the camera shows it
    int track = 0;
    float cardWidth = 620, minCardHeight = 150;  // canvas units
    float padding = 28, gap = 24, margin = 24;   // canvas units

    void Update() override;
    /// The hint shown now, or null.
    TutorialMessage* Showing() const;

private:
    bool Place(const Step& step) const;

    int shown = -1;
};
