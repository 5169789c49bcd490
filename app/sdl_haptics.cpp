#include "app/sdl_haptics.h"

#include <SDL.h>

#if defined(__EMSCRIPTEN__)
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace app {

SdlHaptics::SdlHaptics() {
    subsystem_ = SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
    if (subsystem_) {
        for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
            SDL_Haptic* h = SDL_HapticOpen(i);
            if (!h) continue;
            if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
                haptic_ = h;
                engine::Log::Info(std::string("Haptics: ") + SDL_HapticName(i));
            } else {
                SDL_HapticClose(h);
            }
        }
    }
    Install(this);
}

SdlHaptics::~SdlHaptics() {
    if (Current() == this) Install(nullptr);
    if (haptic_) SDL_HapticClose(haptic_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlHaptics::Pulse(float strength, float seconds) {
    const float s = std::clamp(strength, 0.0f, 1.0f);
    const Uint32 ms = static_cast<Uint32>(std::lround(std::clamp(seconds, 0.0f, 2.0f) * 1000));
    if (s <= 0 || ms == 0) return;
    if (haptic_) SDL_HapticRumblePlay(haptic_, s, ms);
#if defined(__EMSCRIPTEN__)
    // A browser has no haptic device for SDL; a phone's browser vibrates through the page
    // (all or nothing: the vibration API knows no strength). Elsewhere it does nothing.
    emscripten_vibrate(static_cast<int>(ms));
#endif
    // The controllers the gamepad module has open (a closed one has no controller here).
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        if (SDL_GameController* c = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i))) {
            const Uint16 level = static_cast<Uint16>(std::lround(s * 0xFFFF));
            SDL_GameControllerRumble(c, level, level, ms);
        }
    }
}

}  // namespace app
