#include "game/camera/overview_camera.h"

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/ui/slider.h"
#include "game/achievements/achievement_reports.h"
#include "game/achievements/gpgs_ids.h"
#include "game/course/game_manager.h"

namespace {
// The flight counts as arrived this close to the end of the path, so float error in the
// per-frame steps cannot leave it one frame short for ever.
constexpr float kArrivalSlack = 0.01f;
// A start delay at or below this begins moving in the same frame.
constexpr float kNoDelay = 0.01f;
// After the player lets go of the slider, the point moves on after this long.
constexpr float kResumeDelay = 1.5f;
}  // namespace

void OverviewCamera::Start() {
    previousCamera = engine::Camera::main();
    waypoints.clear();
    distances.clear();
    if (const engine::Object* container = waypointContainer.Get())
        for (int i = 0; i < container->childCount(); ++i)
            waypoints.push_back(container->GetChild(i)->transform().position());
    totalDistance = 0;
    for (std::size_t i = 0; i + 1 < waypoints.size(); ++i) {
        distances.push_back(glm::distance(waypoints[i], waypoints[i + 1]));
        totalDistance += distances.back();
    }
    targetProgress = 0;
    overviewCamera = gameObject().GetComponent<engine::Camera>();
    if (overviewCamera) overviewCamera->SetEnabled(false);
}

void OverviewCamera::Update() {
    if (!running || waypoints.empty()) return;
    float p = targetProgress;
    if (totalDistance <= p) {
        cameraTarget = waypoints.back();
    } else {
        // Walk the segments; zero-length ones are skipped since p is never below 0 of them.
        cameraTarget = waypoints.back();
        for (std::size_t i = 0; i < distances.size(); ++i) {
            if (p < distances[i]) {
                cameraTarget = waypoints[i] + p * glm::normalize(waypoints[i + 1] - waypoints[i]);
                break;
            }
            p -= distances[i];
        }
    }
    transform().LookAt(cameraTarget, engine::math::kUp);
}

void OverviewCamera::StartOverview() {
    Achievements::Increment(GPGSIds::achievement_planning_ahead);
    targetProgress = 0;
    SetSlider(0);
    running = true;
    if (overviewCamera) overviewCamera->SetEnabled(true);
    if (previousCamera) previousCamera->SetEnabled(false);
    StartRoutine(AnimateProgress(waitAtStart));
}

void OverviewCamera::StopOverview() {
    StopAllRoutines();
    running = false;
    if (overviewCamera) overviewCamera->SetEnabled(false);
    if (previousCamera) previousCamera->SetEnabled(true);
    OnOverviewStopped.Raise();
}

void OverviewCamera::SetTargetProgress(float progress) {
    if (running) targetProgress = totalDistance * progress;
}

void OverviewCamera::StartUserInput() { StopAllRoutines(); }

void OverviewCamera::StopUserInput() { StartRoutine(AnimateProgress(kResumeDelay)); }

engine::Routine OverviewCamera::AnimateProgress(float delay) {
    // Real time throughout: the game's time scale is 0 during the flight.
    if (delay > kNoDelay) co_await engine::WaitForSecondsRealtime(delay);
    while (true) {
        targetProgress += speed * engine::Time::unscaledDeltaTime;
        if (targetProgress < totalDistance - kArrivalSlack) {
            SetSlider(targetProgress / totalDistance);
            co_await engine::NextFrame();
            continue;
        }
        co_await engine::WaitForSecondsRealtime(waitAtEnd);
        // StopOverview ends this routine once it next suspends; the body runs to here first.
        StopOverview();
        SetSlider(totalDistance > 0 ? targetProgress / totalDistance : 1.0f);
        co_return;
    }
}

void OverviewCamera::SetSlider(float value) {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    if (engine::Slider* slider = gm->overviewSlider.Get()) slider->SetValue(value);
}
