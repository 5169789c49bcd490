#pragma once
// Turns its kinematic body about the world's up axis on a schedule: a rest of `pause`
// seconds, a turn of `step` degrees at `speed` degrees per second, a rest, and so on. It moves
// the body each physics step while it turns, so it carries and pushes what lies on it, and
// puts the body to rest while it pauses, so a ball lying on it can fall asleep and be
// offered its shot. The schedule counts the component's own physics time: a paused game
// holds it where it is.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Rigidbody;
}

/// The schedule alone, for whoever needs to know where the platform stands when.
struct TurnSchedule {
    float step = 90;   // degrees per turn, > 0
    float speed = 60;  // degrees per second while turning; the sign picks the sense
    float pause = 2;   // seconds of rest before each turn

    /// Degrees turned after `seconds` (0 at the start, which begins with a rest).
    float AngleAt(float seconds) const;
    /// Whether it is turning at `seconds`.
    bool TurningAt(float seconds) const;
    /// Seconds from `seconds` until the next rest begins (0 while resting).
    float UntilRest(float seconds) const;
    float TurnSeconds() const;
    float Cycle() const { return pause + TurnSeconds(); }
};

class TurnAndPause : public engine::Cloneable<TurnAndPause> {
public:
    TurnSchedule schedule;
    engine::Quat base = engine::math::Identity();  // rotation at the start of the schedule

    /// The body's rotation after `seconds` of the schedule.
    engine::Quat RotationAt(float seconds) const;

    /// Seconds into the schedule; setting it puts the platform there at once (a teleport).
    float Elapsed() const { return elapsed; }
    void SetElapsed(float seconds);

    void Start() override;
    void FixedUpdate() override;

private:
    engine::Rigidbody* rb = nullptr;
    float elapsed = 0;
    bool resting = false;
};
