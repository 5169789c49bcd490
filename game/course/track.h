#pragma once
// Track: one hole of a course. Carries its start, par and overview camera, switches all of
// its colliders as one group, and sends the ball back to the start when the ball leaves
// the track's volume (a trigger on the track's own object).

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/mesh.h"

namespace engine {
class Object;
class Collider;
}  // namespace engine
class OverviewCamera;

class Track : public engine::Component {
public:
    // [SECTION] scene values
    engine::Ref<engine::Object> start;  // the ball's starting placement
    int par = 3;
    std::string title;  // the track's name in the course file ("Dog Leg")
    engine::Ref<OverviewCamera> overviewCamera;

    int Par() const { return par; }
    // The "Start" property (Start() itself is the lifecycle hook).
    engine::Object* GetStart() const { return start.Get(); }
    OverviewCamera* GetOverviewCamera() const { return overviewCamera.Get(); }

    void EnableCollisions();
    void DisableCollisions();
    /// Colliders gathered at creation (those on active objects of the track's subtree).
    const std::vector<engine::Ref<engine::Collider>>& Colliders() const { return colliders; }

    /// The world box of the track's play space (its leaving volume); empty without one.
    engine::Bounds PlayBounds() const;

    void Awake() override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    std::vector<engine::Ref<engine::Collider>> colliders;
};
