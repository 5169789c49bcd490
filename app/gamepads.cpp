/*
 * Turns SDL controller events into engine input events, merging several pads into one set of keys
 * and one stick. Handle files what a pad reports under its joystick instance id; Press and
 * MoveStick then work out the merged result and call the sink only when that result changes.
 * Unplugging a pad and losing the focus go through the same two methods, so the rest of the game
 * sees ordinary key-up and stick events.
 */
#include "app/gamepads.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace app {
namespace {

// A stick at rest rarely reads zero; below this share of its travel it counts as centred,
// and the rest of the travel is stretched to 0..1 so a gentle push still turns gently.
constexpr float kDeadZone = 0.2f;

// A button not listed here gives Key::None, which Handle consumes without sending anything.
engine::Key KeyFromButton(Uint8 button) {
    using engine::Key;
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return Key::GamepadA;
    case SDL_CONTROLLER_BUTTON_B: return Key::GamepadB;
    case SDL_CONTROLLER_BUTTON_X: return Key::GamepadX;
    case SDL_CONTROLLER_BUTTON_Y: return Key::GamepadY;
    case SDL_CONTROLLER_BUTTON_BACK: return Key::GamepadBack;
    case SDL_CONTROLLER_BUTTON_START: return Key::GamepadStart;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return Key::GamepadLeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return Key::GamepadRightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return Key::GamepadDPadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Key::GamepadDPadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::GamepadDPadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::GamepadDPadRight;
    default: return Key::None;
    }
}

// Works on one axis and keeps its sign: 0.6 becomes (0.6 - 0.2) / 0.8 = 0.5, and -0.6 becomes
// -0.5. The cap is needed because SDL's lowest axis value, -32768, divided by 32767 lands just
// past -1.
float Shaped(float raw) {
    const float magnitude = std::abs(raw);
    if (magnitude <= kDeadZone) return 0;
    return std::copysign(std::min(1.0f, (magnitude - kDeadZone) / (1 - kDeadZone)), raw);
}

}  // namespace

Gamepads::Gamepads() {
    subsystem_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!subsystem_) {
        engine::Log::Warning(std::string("Gamepads: no game controller support: ") + SDL_GetError());
        return;
    }
    // Pads already plugged in also arrive as SDL_CONTROLLERDEVICEADDED; opening them here
    // as well makes them usable from the first frame, and Open ignores a second time.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) Open(i);
}

Gamepads::~Gamepads() {
    // Controllers are closed while the subsystem is still up, and it is quit only if its start
    // succeeded, since SDL counts the starts.
    for (auto& [id, controller] : open_) SDL_GameControllerClose(controller);
    open_.clear();
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::Open(int deviceIndex) {
    if (!subsystem_ || !SDL_IsGameController(deviceIndex)) return;
    const int instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // Device indices shift as pads come and go, so the instance id is what tells an open pad from
    // a new one.
    if (open_.contains(instance)) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        engine::Log::Warning(std::string("Gamepads: cannot open a controller: ") + SDL_GetError());
        return;
    }
    open_[instance] = controller;
    // SDL may return null for the name, and a std::string must not be built from null.
    const char* name = SDL_GameControllerName(controller);
    engine::Log::Info(std::string("Gamepad connected: ") + (name ? name : "unnamed"));
}

bool Gamepads::Handle(const SDL_Event& e, const Sink& sink) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        Open(e.cdevice.which);  // a device index here
        return true;
    case SDL_CONTROLLERDEVICEREMOVED: {
        const int instance = e.cdevice.which;  // an instance id here
        // Iterates over a copy, because Press erases from the very set being walked. A key that
        // another pad still holds stays down.
        for (int key : std::set<int>(held_[instance])) Press(instance, static_cast<engine::Key>(key), false, sink);
        held_.erase(instance);
        sticks_.erase(instance);
        // The pad that left may have been the one steering; this hands over to the next one or
        // centres the stick.
        MoveStick(sink);
        if (auto it = open_.find(instance); it != open_.end()) {
            SDL_GameControllerClose(it->second);
            open_.erase(it);
            engine::Log::Info("Gamepad disconnected");
        }
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const engine::Key key = KeyFromButton(e.cbutton.button);
        if (key != engine::Key::None) Press(e.cbutton.which, key, e.type == SDL_CONTROLLERBUTTONDOWN, sink);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        const float raw = static_cast<float>(e.caxis.value) / 32767.0f;
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) sticks_[e.caxis.which].x = raw;
        else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) sticks_[e.caxis.which].y = -raw;  // SDL's y points down
        else return true;
        MoveStick(sink);
        return true;
    }
    default: return false;
    }
}

void Gamepads::Press(int instance, engine::Key key, bool down, const Sink& sink) {
    const int k = static_cast<int>(key);
    // True when a pad other than `except` holds the key.
    auto holds = [&](int except) {
        for (const auto& [id, keys] : held_)
            if (id != except && keys.contains(k)) return true;
        return false;
    };
    if (down) {
        // A repeated press changes nothing. With two pads on the same key, the first press sends
        // KeyDown and the second is silent; the first release is silent and the last one sends
        // KeyUp.
        if (!held_[instance].insert(k).second) return;
        if (!holds(instance)) sink(engine::InputEvent::KeyDown(key));
    } else {
        if (held_[instance].erase(k) == 0) return;
        if (!holds(instance)) sink(engine::InputEvent::KeyUp(key));
    }
}

void Gamepads::MoveStick(const Sink& sink) {
    // The pad pushed furthest steers.
    engine::Vec2 raw{0, 0};
    // Compares raw lengths, before the dead zone, so (0.5, 0) beats (0.3, 0.3) at about 0.42. On a
    // tie the lower instance id wins, and with no pads the stick is centred.
    for (const auto& [id, s] : sticks_)
        if (glm::length(s) > glm::length(raw)) raw = s;
    const engine::Vec2 stick{Shaped(raw.x), Shaped(raw.y)};
    // Jitter inside the dead zone shapes to zero each time and so sends no event.
    if (stick == lastStick_) return;
    lastStick_ = stick;
    sink(engine::InputEvent::StickMove(stick));
}

void Gamepads::ReleaseEverything(const Sink& sink) {
    // Copies each set for the same reason as on removal. Press finds an existing entry for this
    // id, so the outer map does not change while it is walked.
    for (auto& [id, keys] : held_)
        for (int key : std::set<int>(keys)) Press(id, static_cast<engine::Key>(key), false, sink);
    // A stick still pushed counts again from its next axis event.
    sticks_.clear();
    MoveStick(sink);
}

}  // namespace app
