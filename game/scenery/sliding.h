#pragma once
// Slides its kinematic body to and fro along a line at a steady swing, moving it each physics
// step so that it pushes the ball instead of passing through it. The swing counts the
// component's own physics time: a paused game (no physics steps) holds the block where it is.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Rigidbody;
}

class Sliding : public engine::Cloneable<Sliding> {
public:
    engine::Vec3 origin{0, 0, 0};  // world centre of the travel
    engine::Vec3 axis{1, 0, 0};    // world direction of travel, normalised before use
    float travel = 0;              // full travel, world units
    float speed = 0;               // degrees per second of the swing (360: there and back in 1 s)
    float phase = 0;               // degrees at the start

    /// Where the block is after `seconds` of sliding.
    engine::Vec3 PositionAt(float seconds) const;

    /// Seconds into the swing; setting it puts the block there at once (a teleport).
    float Elapsed() const { return elapsed; }
    void SetElapsed(float seconds);

    void Start() override;
    void FixedUpdate() override;

private:
    engine::Rigidbody* rb = nullptr;
    float elapsed = 0;
};
