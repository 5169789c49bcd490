#pragma once
// Turns its object (the sun) about its own axes, in scaled time.

#include "engine/core/component.h"

class SunControl : public engine::Cloneable<SunControl> {
public:
    float sunRotationSpeed_x = 0;  // degrees per second
    float sunRotationSpeed_y = 0;

    void Update() override;
};
