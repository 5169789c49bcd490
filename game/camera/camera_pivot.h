#pragma once
// CameraPivot: eases its object towards a target with a critically damped spring, in
// scaled time. CameraManager: an empty hook component scenes may carry.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class Object;
}

class CameraPivot : public engine::Component {
public:
    engine::Ref<engine::Object> target;
    float smoothTime = 0.5f;

    void Update() override;

private:
    engine::Vec3 velocity{0, 0, 0};
};

class CameraManager : public engine::Component {
public:
    void Start() override {}
    void Update() override {}
};
