/*
 * Moves a block along a sine swing worked out from elapsed time, so each step places it afresh
 * instead of adding up moves.
 */
#include "game/scenery/sliding.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/physics/rigid_body.h"

engine::Vec3 Sliding::PositionAt(float seconds) const {
    const float len = glm::length(axis);
    // A near-zero axis falls back to world x; dividing by its length would give no usable
    // direction.
    const engine::Vec3 dir = len > 1e-6f ? axis / len : engine::Vec3(1, 0, 0);
    return origin + dir * (0.5f * travel * std::sin((phase + speed * seconds) * engine::math::kDeg2Rad));
}

void Sliding::SetElapsed(float seconds) {
    elapsed = seconds;
    transform().SetPosition(PositionAt(elapsed));
}

void Sliding::Start() { rb = gameObject().GetComponent<engine::Rigidbody>(); }

void Sliding::FixedUpdate() {
    if (!rb) return;
    elapsed += engine::Time::fixedDeltaTime;
    rb->MovePosition(PositionAt(elapsed));
}
