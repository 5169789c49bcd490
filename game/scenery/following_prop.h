#pragma once
// Props (and shadow projectors) that keep their offset to a target's position each frame;
// the rotation is left alone.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class Object;
}

/// Shared by the two following components, which behave the same.
class FollowTarget : public engine::Component {
public:
    engine::Ref<engine::Object> target;
    engine::Vec3 offset{0, 0, 0};  // own position - target position, taken at creation

    void Awake() override;
    void Update() override;
};

class FollowingProp : public FollowTarget {
public:
    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<FollowingProp>(*this); }
};

class FollowShadowProjector : public FollowTarget {
public:
    std::unique_ptr<engine::Component> Clone() const override {
        return std::make_unique<FollowShadowProjector>(*this);
    }
};
