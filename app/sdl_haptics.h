#pragma once
// engine::Haptics on SDL: the device's own vibrator through SDL's haptic API (a phone's
// vibrator is SDL's first haptic device on Android), and the rumble of every open game
// controller; in a browser, the page's vibration (navigator.vibrate). Without any of them a
// pulse does nothing. Open it after the window (SDL is up).

#include "engine/input/haptics.h"

struct _SDL_Haptic;

namespace app {

class SdlHaptics final : public engine::Haptics {
public:
    /// Opens the first haptic device that can rumble, if there is one, and installs itself.
    SdlHaptics();
    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    void Pulse(float strength, float seconds) override;

private:
    _SDL_Haptic* haptic_ = nullptr;
    bool subsystem_ = false;
};

}  // namespace app
