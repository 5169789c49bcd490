#pragma once
// TutorialSequence: shows the first-track hints one at a time. Each step is a holder object
// with one TutorialMessage below it; the step shown is the first whose hint has not been
// dismissed, and only while the course is on `track` and the player is aiming, so a hint
// never covers a rolling ball or another course's first track. Once every hint is
// dismissed (remembered by the hints themselves), nothing shows again.
//
// The holders start active so that each hint decides at creation whether it is still due;
// the first Update sets them as they should be, before anything is drawn.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Object;
}
class TutorialMessage;

class TutorialSequence : public engine::Component {
public:
    struct Step {
        engine::Ref<engine::Object> holder;
        engine::Ref<TutorialMessage> hint;
    };
    std::vector<Step> steps;  // in the order they are shown
    int track = 0;

    void Update() override;
    /// The hint shown now, or null.
    TutorialMessage* Showing() const;

private:
    int shown = -1;
};
