#pragma once
// OverviewCamera: a track's overview flight. The camera stays where the scene put it and
// each frame faces a point that travels along the waypoints at `speed`, in real time (the
// game's time scale is 0 meanwhile); the overview slider can scrub the point. At the end,
// after waitAtEnd, the flight stops and raises OnOverviewStopped.
// OverviewPath: the waypoint container's drawing aid (nothing is drawn in the game).

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {
class Camera;
class Object;
}  // namespace engine

class OverviewCamera : public engine::Component {
public:
    using OnOverviewStoppedHandler = engine::Handler<>;
    static inline engine::Event<> OnOverviewStopped;

    // [SECTION] scene values
    engine::Ref<engine::Object> waypointContainer;
    float waitAtStart = 1;
    float speed = 1;
    float waitAtEnd = 1;

    void StartOverview();
    void StopOverview();
    void SetTargetProgress(float progress);
    void StartUserInput();
    void StopUserInput();

    // Read access (tests).
    bool Running() const { return running; }
    float TargetProgress() const { return targetProgress; }
    float TotalDistance() const { return totalDistance; }
    const engine::Vec3& CameraTarget() const { return cameraTarget; }

    void Start() override;
    void Update() override;

private:
    engine::Routine AnimateProgress(float delay);
    void SetSlider(float value);

    engine::Camera* previousCamera = nullptr;
    engine::Camera* overviewCamera = nullptr;
    engine::Vec3 cameraTarget{0, 0, 0};
    std::vector<engine::Vec3> waypoints;
    std::vector<float> distances;
    float totalDistance = 0;
    float targetProgress = 0;
    bool running = false;
};

class OverviewPath : public engine::Component {
public:
    bool drawPath = false;
    std::vector<engine::Ref<engine::Object>> waypoints;
};
