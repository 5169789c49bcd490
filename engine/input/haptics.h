#pragma once
// Haptics: short vibration pulses where the device has a vibrator (a phone, a gamepad with
// rumble, a browser with the vibration API). The platform installs its implementation; with
// none installed, or on a device without a vibrator, a pulse does nothing.
//
// The desktop and Android build use SDL's haptic and game-controller rumble (app/); the web
// build implements it with navigator.vibrate. Main thread only.

namespace engine {

class Haptics {
public:
    virtual ~Haptics() = default;

    /// One pulse of `strength` (0..1) lasting `seconds`. Returns at once.
    virtual void Pulse(float strength, float seconds) = 0;

    /// Makes `haptics` the one Vibrate() uses (null: none). Not owned; it must stay alive
    /// until it is replaced or removed.
    static void Install(Haptics* haptics) { current_ = haptics; }
    static Haptics* Current() { return current_; }
    /// A pulse on the installed implementation, if any.
    static void Vibrate(float strength, float seconds) {
        if (current_) current_->Pulse(strength, seconds);
    }

private:
    static inline Haptics* current_ = nullptr;
};

}  // namespace engine
