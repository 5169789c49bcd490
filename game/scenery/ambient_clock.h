#pragma once
// AmbientClock: the one clock a screen's ambient movers (camera sway, drifting clouds, a
// turning sun) read. While nobody touches the screen and nothing else moves it holds still
// between steps of a low, shared rate, so every mover changes the picture on the same
// frames and the renderer draws a few frames a second instead of one per refresh. Input,
// or a Wake() from whatever moves the screen (a carousel gliding), gives back full rate.
//
// Movers find it through Current(); without one they keep their own per-frame time.

#include <cstdint>

#include "engine/core/component.h"

class AmbientClock : public engine::Component {
public:
    /// Steps per second while untouched. The title's movers are slow (clouds drift a pixel
    /// or two a step, the sway at most a few pixels), so the motion still reads as a steady
    /// drift. A divisor of the frame loop's ten idle wake-ups a second keeps the steps even.
    float idleStepsPerSecond = 5;
    /// Real seconds without input or Wake() before the clock starts stepping.
    float quietSeconds = 1;
    /// Hold still altogether while untouched instead of stepping: for a screen that must
    /// cost nothing while the player thinks (a course while aiming). A frame drawn while the
    /// clock holds still (its 3D view, not only the interface) was drawn for something else (a rolling ball, a turning windmill), so
    /// it wakes the clock: the movers then move smoothly in frames that are drawn anyway.
    bool freezeWhenIdle = false;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Real seconds since start-up as the movers should see them: it follows the real clock
    /// while the screen is in use and advances only on shared steps while it is untouched.
    double Now();
    /// Whether the clock is stepping (the screen is untouched).
    bool Idle();
    /// Something on screen moves: run at full rate for the next quietSeconds.
    void Wake();

    static AmbientClock* Current() { return current_; }

private:
    void Refresh();
    static inline AmbientClock* current_ = nullptr;
    std::uint64_t refreshedFrame_ = ~std::uint64_t{0};
    double lastActive_ = -1e9;
    double shown_ = 0;
    double nextStep_ = 0;  // when the next idle step is due
    double lastFrameTime_ = 0;
    std::uint64_t sceneFramesSeen_ = 0;
    bool idle_ = false;
};
