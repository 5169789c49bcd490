#pragma once
// Turns its object (the sun) about its own axes, in scaled time (on the AmbientClock's steps
// when the scene has one).

#include "engine/core/component.h"

class SunControl : public engine::Cloneable<SunControl> {
public:
    float sunRotationSpeed_x = 0;  // degrees per second
    float sunRotationSpeed_y = 0;

    void Start() override;
    void Update() override;

private:
    float Step();  // scaled seconds to move by this frame
    double seen_ = 0;
};
