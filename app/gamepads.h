#pragma once
// Gamepads: the game controllers SDL knows (its game-controller API, so every pad reports
// the same standard layout). Opens each one at start and when it is plugged in, closes it
// when it goes, and turns their buttons into engine keys (Key::GamepadA ...) and their
// left stick into the input system's stick. Buttons of all pads press the same keys: a
// key is held while any pad holds it.

#include <functional>
#include <map>
#include <set>

#include "engine/input/input.h"

union SDL_Event;
struct _SDL_GameController;

namespace app {

class Gamepads {
public:
    Gamepads();
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    /// Where the input events go (the window's queue).
    using Sink = std::function<void(const engine::InputEvent&)>;

    /// Handles a controller event (device added or removed, button, axis); false for any
    /// other event.
    bool Handle(const SDL_Event& e, const Sink& sink);
    /// Lets go of every button and centres the stick (the window lost the focus).
    void ReleaseEverything(const Sink& sink);
    int openCount() const { return static_cast<int>(open_.size()); }

private:
    void Open(int deviceIndex);
    void Press(int instance, engine::Key key, bool down, const Sink& sink);
    void MoveStick(const Sink& sink);

    bool subsystem_ = false;
    std::map<int, _SDL_GameController*> open_;   // joystick instance id -> controller
    std::map<int, std::set<int>> held_;          // instance id -> keys it holds
    std::map<int, engine::Vec2> sticks_;         // instance id -> raw left stick, y up
    engine::Vec2 lastStick_{0, 0};
};

}  // namespace app
