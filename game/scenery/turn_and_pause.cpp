/*
 * Works out a rest-then-turn timetable from elapsed seconds and drives a rigid body by it. The
 * schedule functions keep no state; the component adds up physics time and asks them for the angle
 * at each step.
 */
#include "game/scenery/turn_and_pause.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/physics/rigid_body.h"

float TurnSchedule::TurnSeconds() const {
    const float rate = std::fabs(speed);
    return rate > 0 ? step / rate : 0;
}

float TurnSchedule::AngleAt(float seconds) const {
    const float cycle = Cycle();
    if (cycle <= 0 || seconds <= 0) return 0;
    const float turns = std::floor(seconds / cycle);
    const float into = seconds - turns * cycle;
    // With step 90, speed 60 and pause 2, a turn lasts 1.5 s and a cycle 3.5 s. At 6 s one cycle
    // is done and 2.5 s run into the next, so turning is 0.5 s and the angle 90 + 30 = 120.
    const float turning = std::clamp(into - pause, 0.0f, TurnSeconds());
    const float sense = speed < 0 ? -1.0f : 1.0f;
    return sense * (turns * step + turning * std::fabs(speed));
}

bool TurnSchedule::TurningAt(float seconds) const {
    const float cycle = Cycle();
    if (cycle <= 0 || seconds < 0) return false;
    const float into = seconds - std::floor(seconds / cycle) * cycle;
    return into >= pause;
}

float TurnSchedule::UntilRest(float seconds) const {
    if (!TurningAt(seconds)) return 0;
    const float cycle = Cycle();
    return cycle - (seconds - std::floor(seconds / cycle) * cycle);
}

engine::Quat TurnAndPause::RotationAt(float seconds) const {
    // The turn multiplies from the left of base, so it goes about the world's up axis even when
    // base is tilted.
    return engine::math::Euler(0, schedule.AngleAt(seconds), 0) * base;
}

void TurnAndPause::SetElapsed(float seconds) {
    elapsed = seconds;
    transform().SetRotation(RotationAt(elapsed));
    resting = false;  // the next physics step settles it into the schedule again
}

void TurnAndPause::Start() { rb = gameObject().GetComponent<engine::Rigidbody>(); }

void TurnAndPause::FixedUpdate() {
    if (!rb) return;
    elapsed += engine::Time::fixedDeltaTime;
    if (schedule.TurningAt(elapsed)) {
        resting = false;
        rb->MoveRotation(RotationAt(elapsed));
    } else if (!resting) {
        // The last move of a turn lands exactly on the rest's angle; from the step after
        // it the platform holds still and stops waking the ball.
        rb->MoveRotation(RotationAt(elapsed));
        resting = true;
    } else {
        rb->Sleep();
    }
}
