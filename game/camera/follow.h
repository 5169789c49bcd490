#pragma once
// Follow: the follow rig that plays the course with the player. Stays on the ball, turns
// about its up axis (drags, the "Horizontal" axis, the rotate controls); its child 0 carries
// the camera, which orbits up and down. The rig's forward is the aim. A double tap (or a
// gamepad's shoulder button) zooms in (narrower field of view, preset pitch) over zoomTime
// seconds of real time.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "game/camera/start_view.h"
#include "game/course/game_manager.h"
#include "game/persistence/settings_manager.h"

class Track;
namespace engine {
class Camera;
class LineRenderer;
class Object;
}  // namespace engine

class Follow : public engine::Component {
public:
    // [SECTION] scene values
    engine::Ref<engine::Object> target;  // the ball
    /// Drags turn by the distance the finger travelled, as a fraction of the screen's
    /// shorter side (so neither the frame rate nor the pixel density changes a swipe's
    /// turn): a swipe across it tilts 50 degrees and turns 100, times these factors.
    float verticalRotationSpeed = 1;
    float horizontalRotationSpeed = 1;
    float maxVerticalRotationAngle = 60;
    float minVerticalRotationAngle = 10;
    float zoomedInFOV = 30;
    float zoomedInRotationX = 30;
    float zoomTime = 0.3f;               // seconds of real time
    /// Distances the start view may choose from; its tilt keeps to the two angles above.
    float minCameraDistance = 1.4f;
    float maxCameraDistance = 4.5f;
    float flagHeight = 0.55f;  // the top of the hole's flag above the floor

    /// `direction`: the finger's movement as a fraction of the screen's shorter side, y up.
    /// Zoomed in it only turns, more finely (by the zoom's narrower field of view).
    void Drag(engine::Vec2 direction);
    /// Turns the rig by horizontalAxis * 100 degrees per second, for this frame.
    void Rotate(float horizontalAxis);
    void SetRotationLeft(bool active);
    void SetRotationRight(bool active);
    void ToggleZoom();

    // Read access (tests, the state dump).
    bool ZoomedIn() const { return zoomedIn; }
    bool Zooming() const { return zooming; }
    bool ZoomEnabled() const { return zoomEnabled; }
    float LastVerticalRotationAngle() const { return lastVerticalRotationAngle; }
    engine::Camera* FollowCamera() const { return followCamera; }
    /// The camera's distance from the ball when nothing stands behind it.
    float CameraDistance() const { return cameraDistance; }
    /// The start view chosen at the last placement on a track's start, and what it shows.
    const startview::View& StartView() const { return startView; }
    const startview::Sight& StartSight() const { return startSight; }

    /// Turns, tilts and pulls the camera back so the ball at `ball` (on `track`'s start) and
    /// the way ahead show clear of the interface on this screen.
    void FrameStart(const Track& track, const engine::Vec3& ball);
    /// The start view for `track` on a screen of `aspect` (width / height), not applied.
    startview::View StartViewFor(const Track& track, const engine::Vec3& ball, float aspect,
                                 startview::Sight* sight = nullptr) const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void RotateVertically(float value);
    void RotateHorizontally(float value);
    static float RotationEase(float value) { return (value + 0.2f) * (value + 0.2f); }
    void Respawn(const engine::Vec3& position, const engine::Quat& rotation);
    void Zoom(float targetFOV, float targetRotationX);
    void FitPointerLine();
    void KeepCameraInPlaySpace();
    engine::Routine ZoomRoutine(float targetFOV, float targetRotationX);

    bool rotateLeft = false;
    bool rotateRight = false;
    float rotationLeftTime = 0;
    float rotationRightTime = 0;
    engine::LineRenderer* pointerLine = nullptr;
    float pointerLineReach = 0;  // the scene's length of the line's far end along the aim
    float lastVerticalRotationAngle = 0;
    float currentVerticalRotationAngle = 0;
    float preZoomFOV = 0;
    float preZoomRotationX = 0;
    engine::RoutineHandle zoomingRoutine;
    bool zoomedIn = false;
    bool zooming = false;
    bool zoomEnabled = false;
    engine::Camera* followCamera = nullptr;
    float cameraDistance = 0;  // where the camera sits when nothing is behind it
    float fittedDistance = 0;  // where it sits now
    float usualDistance = 0;   // the look the scene built, which the start view keeps near
    float usualPitch = 0;
    startview::View startView;
    startview::Sight startSight;
    bool invertXAxis = false;
    bool invertYAxis = false;

    GameManager::OnRespawnHandler onRespawn;
    engine::Handler<> onSleep, onWakeUp, onHit;
    SettingsManager::OnInvertXAxisChangedHandler onInvertXAxisChanged;
    SettingsManager::OnInvertYAxisChangedHandler onInvertYAxisChanged;
};
