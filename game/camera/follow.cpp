#include "game/camera/follow.h"

#include <cmath>

#include "engine/core/layers.h"
#include "engine/core/object.h"
#include "engine/physics/physics.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "game/ball/ball.h"

namespace {
// Yaw of a full turn input (keyboard axis 1, or a rotate control at full rate).
constexpr float kTurnDegreesPerSecond = 100.0f;
// A drag across the screen's shorter side: the full tilt range and a good part of a turn.
constexpr float kPitchDegreesPerScreen = 50.0f;
constexpr float kYawDegreesPerScreen = 100.0f;

// The camera's pitch about its own right axis relative to the rig, in [0, 360). It equals
// the Euler X angle for any sane orbit; unlike an Euler read it keeps counting past
// straight down or up (a zoom preset of 200 degrees ends upside down at 200, not at a
// folded 340 with yaw and roll flipped), so zooming back out from there still lands.
float Pitch(const engine::Camera& camera) {
    const engine::Vec3 f = camera.transform().localRotation() * engine::math::kForward;
    const float degrees = std::atan2(-f.y, f.z) * engine::math::kRad2Deg;
    return degrees < 0 ? degrees + 360.0f : degrees;
}

// The remainder of an angle by 360 (keeping its sign, as fmod does), with the half turn
// above 180 folded down: 370 -> 10, 200 -> -160, -30 -> -30.
float SignedAngle(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    return a;
}
}  // namespace

void Follow::Awake() {
    if (gameObject().childCount() > 0) followCamera = gameObject().GetChild(0)->GetComponent<engine::Camera>();
    pointerLine = gameObject().GetComponent<engine::LineRenderer>();

    onRespawn.Set([this](engine::Vec3 position, engine::Quat rotation) { Respawn(position, rotation); });
    GameManager::OnRespawn.Add(onRespawn);

    onSleep.Set([this] {
        zoomEnabled = true;
        const GameManager* gm = GameManager::Instance();
        // No aim where no shot follows: in the goal, or when the rest ends the track at the
        // stroke limit ("Out of Strokes!").
        if (pointerLine && !(gm && (gm->InGoal() || gm->OutOfStrokes()))) pointerLine->SetEnabled(true);
    });
    onWakeUp.Set([this] {
        if (pointerLine) pointerLine->SetEnabled(false);
        if (zoomedIn) ToggleZoom();
        zoomEnabled = false;
    });
    onHit.Set([this] {
        if (pointerLine) pointerLine->SetEnabled(false);
    });
    onInvertXAxisChanged.Set([this](bool inverted) { invertXAxis = inverted; });
    onInvertYAxisChanged.Set([this](bool inverted) { invertYAxis = inverted; });
    Ball::OnSleep.Add(onSleep);
    Ball::OnWakeUp.Add(onWakeUp);
    Ball::OnHit.Add(onHit);
    SettingsManager::OnInvertXAxisChanged.Add(onInvertXAxisChanged);
    SettingsManager::OnInvertYAxisChanged.Add(onInvertYAxisChanged);
}

void Follow::Start() {
    rotateLeft = rotateRight = false;
    rotationLeftTime = rotationRightTime = 0;
    lastVerticalRotationAngle = followCamera ? Pitch(*followCamera) : 0.0f;
    zoomedIn = zooming = false;
}

void Follow::Update() {
    const float dt = engine::Time::deltaTime;
    transform().Rotate(engine::math::kUp, engine::Input::GetAxis("Horizontal") * kTurnDegreesPerSecond * dt);
    // A shoulder button is the gamepad's double tap; not while paused (no time passes).
    if ((engine::Input::GetKeyDown(engine::Key::GamepadLeftShoulder) ||
         engine::Input::GetKeyDown(engine::Key::GamepadRightShoulder)) && engine::Time::timeScale > 0)
        ToggleZoom();

    if (const engine::Object* t = target.Get()) {
        transform().SetPosition(t->transform().position());
        // Whatever stands between the camera and the ball opens up to show it.
        if (followCamera) followCamera->seeThroughTarget = t->transform().position();
    }

    // A held control starts slowly for fine aiming, overshoots full speed towards the end
    // of the first second, then settles at full speed.
    if (rotateLeft) {
        rotationLeftTime += dt;
        Rotate(-(rotationLeftTime >= 1 ? 1.0f : RotationEase(rotationLeftTime)));
    }
    if (rotateRight) {
        rotationRightTime += dt;
        Rotate(rotationRightTime >= 1 ? 1.0f : RotationEase(rotationRightTime));
    }
    if (pointerLine && pointerLine->enabled()) FitPointerLine();
}

// The line promises where the ball goes: it must not run on through the border (or the
// obstacle) the ball would meet first. Surfaces are left out: the ball rolls up a ramp.
void Follow::FitPointerLine() {
    std::vector<engine::Vec3>& points = pointerLine->positions;
    if (points.size() < 2 || pointerLine->useWorldSpace) return;
    if (pointerLineReach <= 0) pointerLineReach = points.back().z;  // the scene's shape, once
    if (pointerLineReach <= 0) return;
    float reach = pointerLineReach;
    std::uint32_t mask = engine::Layers::kDefaultRaycastMask;
    if (const int playArea = engine::Layers::NameToLayer("PlayArea"); playArea >= 0) mask &= ~(1u << playArea);
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(transform().position(), transform().forward(), hit, pointerLineReach, mask,
                                 engine::QueryTriggerInteraction::Ignore))
        reach = std::max(points.front().z, hit.distance);
    points.back().z = reach;
}

void Follow::OnDestroy() {
    if (onRespawn.IsRegistered()) GameManager::OnRespawn.Remove(onRespawn);
    if (onSleep.IsRegistered()) Ball::OnSleep.Remove(onSleep);
    if (onWakeUp.IsRegistered()) Ball::OnWakeUp.Remove(onWakeUp);
    if (onHit.IsRegistered()) Ball::OnHit.Remove(onHit);
    if (onInvertXAxisChanged.IsRegistered()) SettingsManager::OnInvertXAxisChanged.Remove(onInvertXAxisChanged);
    if (onInvertYAxisChanged.IsRegistered()) SettingsManager::OnInvertYAxisChanged.Remove(onInvertYAxisChanged);
}

// [SECTION] turning

void Follow::Rotate(float horizontalAxis) {
    transform().Rotate(engine::math::kUp, horizontalAxis * kTurnDegreesPerSecond * engine::Time::deltaTime);
}

void Follow::SetRotationLeft(bool active) {
    if (!invertXAxis) {
        if (active) rotationLeftTime = 0;
        rotateLeft = active;
    } else {
        if (active) rotationRightTime = 0;
        rotateRight = active;
    }
}

void Follow::SetRotationRight(bool active) {
    if (!invertXAxis) {
        if (active) rotationRightTime = 0;
        rotateRight = active;
    } else {
        if (active) rotationLeftTime = 0;
        rotateLeft = active;
    }
}

void Follow::Drag(engine::Vec2 direction) {
    if (zooming) return;
    const float yaw = (invertXAxis ? 1.0f : -1.0f) * direction.x;
    if (zoomedIn) {
        // The preset pitch stays; the turn shrinks with the view, so what lies under the
        // finger moves with it as it does zoomed out.
        const float fine = followCamera && preZoomFOV > 0 ? followCamera->fieldOfView() / preZoomFOV : 1.0f;
        RotateHorizontally(yaw * fine);
        return;
    }
    RotateVertically((invertYAxis ? -1.0f : 1.0f) * direction.y);
    RotateHorizontally(yaw);
}

void Follow::RotateVertically(float value) {
    if (!followCamera) return;
    engine::Transform& cam = followCamera->transform();
    const engine::Vec3 pivot = transform().position();
    // Undo the orbit applied so far, then apply the new one: the clamp works on the orbit
    // angle itself, and the camera keeps its distance from (and its aim at) the ball.
    cam.RotateAround(pivot, cam.right(), -lastVerticalRotationAngle);
    currentVerticalRotationAngle =
        engine::math::Clamp(lastVerticalRotationAngle + verticalRotationSpeed * value * kPitchDegreesPerScreen,
                            minVerticalRotationAngle, maxVerticalRotationAngle);
    cam.RotateAround(pivot, cam.right(), currentVerticalRotationAngle);
    lastVerticalRotationAngle = currentVerticalRotationAngle;
}

void Follow::RotateHorizontally(float value) {
    transform().Rotate(engine::math::kUp, value * kYawDegreesPerScreen * horizontalRotationSpeed);
}

void Follow::Respawn(const engine::Vec3& /*position*/, const engine::Quat& rotation) {
    transform().SetRotation(rotation);
}

// [SECTION] zoom

void Follow::ToggleZoom() {
    if (!zoomEnabled || zooming || !followCamera) return;
    if (zoomedIn) {
        zoomedIn = false;
        if (zoomingRoutine) StopRoutine(zoomingRoutine);
        Zoom(preZoomFOV, preZoomRotationX);
    } else {
        zoomedIn = true;
        if (zoomingRoutine) StopRoutine(zoomingRoutine);
        preZoomFOV = followCamera->fieldOfView();
        preZoomRotationX = Pitch(*followCamera);
        Zoom(zoomedInFOV, zoomedInRotationX);
    }
}

void Follow::Zoom(float targetFOV, float targetRotationX) {
    zoomingRoutine = StartRoutine(ZoomRoutine(targetFOV, targetRotationX));
}

engine::Routine Follow::ZoomRoutine(float targetFOV, float targetRotationX) {
    // Real time: the zoom runs at the same pace whatever the game's time scale.
    zooming = true;
    engine::Camera& camera = *followCamera;
    engine::Transform& cam = camera.transform();
    const float targetPitch = SignedAngle(targetRotationX);
    const float currentPitch = SignedAngle(Pitch(camera));
    const float fovRate = (targetFOV - camera.fieldOfView()) / zoomTime;
    const float pitchRate = (targetPitch - currentPitch) / zoomTime;

    float elapsed = engine::Time::unscaledDeltaTime;
    while (elapsed < zoomTime) {
        const float dt = engine::Time::unscaledDeltaTime;
        camera.SetFieldOfView(camera.fieldOfView() + fovRate * dt);
        cam.Rotate(engine::math::kRight, pitchRate * dt, engine::Space::Self);
        elapsed += dt;
        co_await engine::NextFrame();
    }
    camera.SetFieldOfView(targetFOV);
    cam.Rotate(engine::math::kRight, targetPitch - Pitch(camera), engine::Space::Self);
    zooming = false;
}
