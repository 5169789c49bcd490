#pragma once
// Drifts its object (the cloud layer) along its own x and z axes, in scaled time, so the
// clouds stand still while the game is paused. With an AmbientClock in the scene they step
// on its steps. A layer built to repeat itself after wrapLength along the drift is moved back
// by that length whenever it has drifted so far: the sky never empties, however long the
// player stays.

#include "engine/core/component.h"

class CloudsControl : public engine::Cloneable<CloudsControl> {
public:
    float cloudsMoveSpeed_x = 0;  // scene units per second
    float cloudsMoveSpeed_z = 0;
    float wrapLength = 0;  // scene units along the drift; 0 drifts for ever

    void Start() override;
    void Update() override;

private:
    float Step();  // scaled seconds to move by this frame
    double seen_ = 0;
    float drifted_ = 0;  // along the drift since the last wrap
};
