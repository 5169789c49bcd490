#pragma once
// Drifts its object (the cloud layer) along its own x and z axes, in scaled time, so the
// clouds stand still while the game is paused. With an AmbientClock in the scene they step
// on its steps.

#include "engine/core/component.h"

class CloudsControl : public engine::Cloneable<CloudsControl> {
public:
    float cloudsMoveSpeed_x = 0;  // scene units per second
    float cloudsMoveSpeed_z = 0;

    void Start() override;
    void Update() override;

private:
    float Step();  // scaled seconds to move by this frame
    double seen_ = 0;
};
