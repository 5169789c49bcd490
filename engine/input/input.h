#pragma once
// Input: touches, keys and axes, frame-exact.
//
// Sources (the SDL event pump, a scripted-input player, tests) push raw InputEvents into
// the InputSystem at any time; the system applies everything queued at the start of each
// frame (its PollInput hook), so every reader in a frame sees the same state, and key and
// touch edges last exactly one frame.
//
// Screen positions are pixels with the origin at the bottom-left corner and y up (a drag
// upwards has a positive y movement), the same frame as engine::Screen and the overlay.
//
// Touches: the mouse is one touch like a finger. A touch that ends is still listed, with
// phase Ended, in the frame it ends, and gone in the next. Touches are listed in the order
// they began, so GetTouch(0) is the oldest finger still down (or just lifted).
// Tap count: a touch that begins within `multiTapSeconds` of the end of a previous tap and
// within `multiTapRadius` pixels of where that tap began continues its count (2, 3, 4 ...);
// otherwise it counts 1. A tap is a touch held no longer than `maxTapHoldSeconds` that
// stayed within `multiTapRadius` of its start. Times are real time
// (Time::realtimeSinceStartup at the frame), so a paused game still counts taps.
//
// Axes "Horizontal" (left/right arrows, A/D, the D-pad, the left stick) and "Vertical"
// (up/down arrows, W/S, the D-pad, the left stick): the raw value is -1, 0 or 1 from keys,
// else the stick's deflection (-1..1, up positive; the platform applies the dead zone); GetAxis eases towards it at `axisSensitivity` units per real second,
// falls back to 0 at `axisGravity`, and snaps to 0 first when reversed.
//
// Main thread only. One InputSystem at a time; without one, Input reads as idle.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/input/keys.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0, 0};       // pixels, bottom-left origin
    Vec2 deltaPosition{0, 0};  // movement since the previous frame, pixels
    Vec2 startPosition{0, 0};  // where it began
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
    double beganTime = 0;      // real seconds (Time::realtimeSinceStartup)
};

struct InputEvent {
    enum class Type { TouchDown, TouchMove, TouchUp, TouchCancel, KeyDown, KeyUp, StickMove };
    Type type = Type::TouchDown;
    int finger = 0;        // touch events: the finger's id (the mouse is a finger too)
    Vec2 position{0, 0};   // touch events: pixels, bottom-left origin; StickMove: the left
                           // stick's deflection, -1..1 each way, y up
    Key key = Key::None;   // key events

    static InputEvent TouchDown(int finger, Vec2 p) { return {Type::TouchDown, finger, p, Key::None}; }
    static InputEvent TouchMove(int finger, Vec2 p) { return {Type::TouchMove, finger, p, Key::None}; }
    static InputEvent TouchUp(int finger, Vec2 p) { return {Type::TouchUp, finger, p, Key::None}; }
    static InputEvent KeyDown(Key k) { return {Type::KeyDown, 0, {0, 0}, k}; }
    static InputEvent KeyUp(Key k) { return {Type::KeyUp, 0, {0, 0}, k}; }
    static InputEvent StickMove(Vec2 deflection) { return {Type::StickMove, 0, deflection, Key::None}; }
};

struct InputSettings {
    float multiTapSeconds = 0.3f;   // longest pause between the taps of one sequence
    float multiTapRadius = 40.0f;   // pixels; the window scales it with the display density
    float maxTapHoldSeconds = 0.5f; // a longer press is not a tap
    float axisSensitivity = 3.0f;   // units per second towards the pressed direction
    float axisGravity = 3.0f;       // units per second back to 0
    bool axisSnap = true;           // a reversed direction starts from 0
};

class InputSystem final : public EngineSystem {
public:
    explicit InputSystem(InputSettings settings = {});
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    /// The installed system, or null.
    static InputSystem* Current() { return current_; }

    /// A source is called at the start of every frame, before the queue is applied, and
    /// pushes what it has. Returns an id for RemoveSource.
    using Source = std::function<void(InputSystem&)>;
    int AddSource(Source source);
    void RemoveSource(int id);

    /// Queues an event for the next frame (or for this one, from a source).
    void Push(const InputEvent& event);

    InputSettings& settings() { return settings_; }

    void PollInput() override;

    // [SECTION] state of the current frame (Input forwards here)
    const std::vector<Touch>& touches() const { return touches_; }
    const std::vector<InputEvent>& events() const { return frameEvents_; }
    bool GetKey(Key key) const { return held_[Index(key)]; }
    bool GetKeyDown(Key key) const { return down_[Index(key)]; }
    bool GetKeyUp(Key key) const { return up_[Index(key)]; }
    /// Eased value, or 0 (with one error line per name) for an unknown axis.
    float GetAxis(std::string_view name) const;
    float GetAxisRaw(std::string_view name) const;
    /// The game controllers' left stick, -1..1 each way, y up.
    Vec2 stick() const { return stick_; }

private:
    static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
    void Apply(const InputEvent& e, double now);
    void UpdateAxes(float dt);
    int AxisIndex(std::string_view name) const;

    static inline InputSystem* current_ = nullptr;
    InputSettings settings_;
    std::vector<std::pair<int, Source>> sources_;
    Vec2 stick_{0, 0};
    int nextSourceId_ = 1;
    std::vector<InputEvent> queue_;
    std::vector<InputEvent> frameEvents_;
    std::vector<Touch> touches_;
    std::vector<bool> held_, down_, up_;

    struct LastTap {
        bool valid = false;
        double endTime = 0;
        Vec2 position{0, 0};
        int count = 0;
    } lastTap_;

    struct Axis {
        const char* name;
        std::array<Key, 3> negative, positive;
        float Vec2::*stickComponent;
        float value = 0;
        float raw = 0;
    };
    std::vector<Axis> axes_;
    mutable std::vector<std::string> reportedUnknownAxes_;
};

/// Static view of the installed InputSystem, for game code.
class Input {
public:
    static int touchCount();
    /// The touch at `index` (0 = first). Out of range: an error line and a default Touch.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    static Vec2 stick();
    /// This frame's raw events in arrival order: the interface toolkit replays them so a
    /// press and release that fall into one frame still make a click.
    static const std::vector<InputEvent>& events();
};

}  // namespace engine
