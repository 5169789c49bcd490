#include "game/camera/follow.h"

#include <cmath>

#include "engine/core/layers.h"
#include "engine/core/object.h"
#include "engine/physics/physics.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/screen.h"
#include "game/ball/ball.h"
#include "game/camera/overview_camera.h"
#include "game/course/hole_ring.h"
#include "game/course/track.h"
#include "game/scenery/cover_fade.h"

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

// Room the camera keeps in front of whatever it is pulled in by (its near plane and a margin).
constexpr float kCameraMargin = 0.12f;
constexpr float kNearestCamera = 0.15f;
// Pulled in at once, the camera lets itself out again at this pace (m/s): a trunk passing
// behind it does not make the view jump back and forth.
constexpr float kCameraEaseOut = 1.5f;

// The nearest hit along the ray, looking past moving parts (turning sails, sliding blocks):
// they are in the way only for a moment.
bool RaycastStill(engine::Vec3 origin, const engine::Vec3& direction, float maxDistance, std::uint32_t mask,
                  engine::RaycastHit& hit) {
    float travelled = 0;
    for (int i = 0; i < 8 && travelled < maxDistance; ++i) {
        if (!engine::Physics::Raycast(origin, direction, hit, maxDistance - travelled, mask,
                                      engine::QueryTriggerInteraction::Ignore))
            return false;
        if (!hit.rigidbody()) {
            hit.distance += travelled;
            return true;
        }
        const float skip = hit.distance + 0.02f;
        origin += direction * skip;
        travelled += skip;
    }
    return false;
}

// How far the camera may sit from `from` along `direction` (unit), up to `distance`. A
// tunnel's roof does not count: it fades while it hides the ball.
float CameraRoom(const engine::Vec3& from, const engine::Vec3& direction, float distance) {
    engine::RaycastHit hit;
    const std::uint32_t mask = engine::Layers::kDefaultRaycastMask & ~engine::Layers::GetMask({kCoverLayer});
    if (!RaycastStill(from, direction, distance + kCameraMargin, mask, hit))
        return distance;
    return std::max(kNearestCamera, hit.distance - kCameraMargin);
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
    if (followCamera && cameraDistance <= 0) {
        cameraDistance = fittedDistance = glm::length(followCamera->transform().localPosition());
        usualDistance = cameraDistance;
        usualPitch = Pitch(*followCamera);
    }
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
    KeepCameraInPlaySpace();
}

// However it is tilted and turned, the camera stays on the ball's side of the borders and
// props behind it (at the lowest tilt it would sit behind the back wall), pulled in along
// its line to the ball, so the ball stays where it was on the screen.
void Follow::KeepCameraInPlaySpace() {
    if (!followCamera || cameraDistance <= 0) return;
    // In the cup the ball lies below the floor and the cup's wall is between it and the
    // camera: the camera keeps where it is rather than diving into the cup after the ball.
    if (const GameManager* gm = GameManager::Instance(); gm && gm->InGoal()) return;
    engine::Transform& cam = followCamera->transform();
    const engine::Vec3 local = cam.localPosition();
    const float length = glm::length(local);
    if (length < 1e-4f) return;
    const engine::Vec3 back = local / length;
    const float room = CameraRoom(transform().position(), transform().rotation() * back, cameraDistance);
    fittedDistance = room < fittedDistance ? room
                                           : std::min(room, fittedDistance + kCameraEaseOut * engine::Time::deltaTime);
    cam.SetLocalPosition(back * fittedDistance);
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

void Follow::Respawn(const engine::Vec3& position, const engine::Quat& rotation) {
    transform().SetRotation(rotation);
    // On a track's start the view is framed afresh; elsewhere (a resumed game) it stays as
    // it was saved.
    if (const GameManager* gm = GameManager::Instance())
        for (const auto& track : gm->tracks)
            if (const Track* t = track.Get())
                if (const engine::Object* start = t->GetStart())
                    if (glm::distance(start->transform().position(), position) < 0.01f) {
                        FrameStart(*t, position);
                        return;
                    }
}

// [SECTION] start view

startview::View Follow::StartViewFor(const Track& track, const engine::Vec3& ball, float aspect,
                                     startview::Sight* sight) const {
    engine::Vec3 hole = track.transform().position();
    for (const HoleRing* ring : track.gameObject().GetComponentsInChildren<HoleRing>(true)) hole = ring->holeCenter;
    std::vector<engine::Vec3> way;
    if (const OverviewCamera* overview = track.GetOverviewCamera())
        if (const engine::Object* points = overview->waypointContainer.Get())
            for (int i = 0; i < points->childCount(); ++i)
                way.push_back(points->GetChild(i)->transform().position());

    // Sight runs over ramps and floors (the ball rolls on them), not through borders or props.
    std::uint32_t sightMask = engine::Layers::kDefaultRaycastMask;
    if (const int playArea = engine::Layers::NameToLayer("PlayArea"); playArea >= 0) sightMask &= ~(1u << playArea);
    auto clear = [sightMask](engine::Vec3 from, engine::Vec3 to) {
        const engine::Vec3 d = to - from;
        const float length = glm::length(d);
        engine::RaycastHit hit;
        return length < 1e-4f || !RaycastStill(from, d / length, length, sightMask, hit);
    };

    startview::Query q;
    q.ball = ball;
    q.sight = startview::WhatToShow(ball, hole, flagHeight, way, clear);
    q.aspect = aspect;
    q.fieldOfView = followCamera ? followCamera->EffectiveFieldOfView(aspect) : 55.0f;
    if (zoomedIn || zooming) q.fieldOfView = followCamera->EffectiveFieldOfView(aspect) * preZoomFOV /
                                             std::max(1.0f, followCamera->fieldOfView());
    q.safe = startview::SafeAreaFor(aspect);
    q.ranges.minPitch = minVerticalRotationAngle;
    q.ranges.maxPitch = maxVerticalRotationAngle;
    q.ranges.minDistance = minCameraDistance;
    q.ranges.maxDistance = maxCameraDistance;
    if (usualDistance > 0) {
        q.ranges.pitch = usualPitch;
        q.ranges.distance = usualDistance;
    }
    q.room = [&ball](float yaw, float elevation) {
        const float e = elevation * engine::math::kDeg2Rad;
        const engine::Vec3 back = engine::math::Euler(0, yaw, 0) * engine::Vec3(0, std::sin(e), -std::cos(e));
        return CameraRoom(ball, back, 10.0f);
    };
    if (sight) *sight = q.sight;
    return startview::Frame(q);
}

void Follow::FrameStart(const Track& track, const engine::Vec3& ball) {
    if (!followCamera) return;
    if (cameraDistance <= 0) Start();  // placed before its first frame: the usual look is the built one
    if (zoomedIn || zooming) {
        if (zoomingRoutine) StopRoutine(zoomingRoutine);
        followCamera->SetFieldOfView(preZoomFOV);
        zoomedIn = zooming = false;
    }
    const float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
    startView = StartViewFor(track, ball, aspect, &startSight);
    transform().SetPosition(ball);
    transform().SetRotation(engine::math::Euler(0, startView.yaw, 0));
    followCamera->transform().SetLocalPosition(startView.LocalPosition());
    followCamera->transform().SetLocalRotation(startView.LocalRotation());
    lastVerticalRotationAngle = currentVerticalRotationAngle = startView.Pitch();
    cameraDistance = fittedDistance = startView.distance;
    KeepCameraInPlaySpace();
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
