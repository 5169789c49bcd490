#pragma once
// Turns its object steadily: directly each frame, or, with physicsRotation, by moving its
// physics body each physics step (a kinematic obstacle then pushes the ball instead of
// passing through it). Turned directly, it steps on the scene's AmbientClock when there is one.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace engine {
class Rigidbody;
}

class Rotating : public engine::Cloneable<Rotating> {
public:
    engine::Vec3 direction{0, 1, 0};  // rotation axis mix; normalised before use
    float speed = 0;                  // degrees per second
    bool physicsRotation = false;
    bool localSpace = false;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    engine::Vec3 Step(float seconds) const;

    engine::Space space = engine::Space::World;
    engine::Rigidbody* rb = nullptr;
    engine::Transform* trans = nullptr;
    double seen_ = 0;  // the AmbientClock's time at the last turn
};
