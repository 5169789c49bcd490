#pragma once
// Whether the program is in the foreground. The platform reports it (a hidden browser page,
// an app switched away on a phone); systems and components react through the event: sound
// stops, a round pauses, stored state is flushed.

#include "engine/core/event.h"

namespace engine {

class Lifecycle {
public:
    /// Raised with true when the program goes to the background, false when it returns.
    static inline Event<bool> OnBackground;

    static bool InBackground() { return inBackground_; }
    /// Raises OnBackground when the state changes; repeated reports are ignored.
    static void SetInBackground(bool background) {
        if (background == inBackground_) return;
        inBackground_ = background;
        OnBackground.Raise(background);
    }

private:
    static inline bool inBackground_ = false;
};

}  // namespace engine
