#pragma once
// DataSettings: the first-run notice about the game's data. Shown at every start of the
// menu until confirmed; confirming stores 1 under "viewedDialog" (written to disk with the
// other preferences when the menu closes). The notice's object carries an Animator with the
// triggers "in", "out" (it stays active; the clip hides it) and "infoIn" (the longer
// explanation).

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Object;
}

class DataSettings : public engine::Component {
public:
    engine::Ref<engine::Object> dialogRoot;  // scene value
    const std::string viewedDialogKey = "viewedDialog";

    void Awake() override;
    void Confirm();
    void FadeInDialog();
    void EnableDialog();
    void ShowMoreInformation();
    /// True while the notice is on the screen (not faded out).
    bool Showing() const;
    /// Fades the notice out without taking it as read: it shows again at the next start.
    void Dismiss();

private:
    void FadeOutDialog();
    void DisableDialog();
    void Fire(const char* trigger);
};
