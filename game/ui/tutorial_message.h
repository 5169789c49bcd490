#pragma once
// TutorialMessage: a hint shown until the player has dismissed it once; the dismissal is
// remembered in the preference store under "TutorialMessage_" + alias.

#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"

class TutorialMessage : public engine::Component {
public:
    std::string alias;
    float closingDelay = 0;  // seconds of real time after Close; <= 0 closes at once

    void Awake() override;
    /// Bound in the scene to whatever dismisses the hint.
    void Close();

    std::string PreferenceKey() const { return "TutorialMessage_" + alias; }

private:
    engine::Routine ClosingRoutine();
};
