#include "game/replay/replay_player.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/state_report.h"
#include "engine/core/time.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "game/ball/ball.h"
#include "game/course/game_manager.h"
#include "game/replay/shot_recorder.h"

namespace {

bool OffersReplay(UIState state) {
    return state == UIState::AimView || state == UIState::IntermediateScreen || state == UIState::Endscreen_Scoreboard;
}

// A missing ball or a ball without a body counts as not at rest, so no replay is offered then.
bool BallAtRest() {
    const Ball* ball = Ball::Instance();
    const auto* body = ball ? ball->gameObject().GetComponent<engine::Rigidbody>() : nullptr;
    return body && body->IsSleeping();
}

}  // namespace

// Made at the first replay and reused by later ones, which only move it and switch it on.
// replayTrail stays null when the real ball has no trail.
void ReplayPlayer::EnsureReplayBall() {
    if (replayBall) return;
    // The ball of the replay: the real ball's look without its body, so nothing of the
    // round can feel it.
    replayBall = engine::Object::Create("ReplayBall", *gameObject().scene());
    if (const Ball* ball = Ball::Instance()) {
        if (const auto* look = ball->gameObject().GetComponent<engine::MeshRenderer>())
            replayBall->AddComponent<engine::MeshRenderer>(look->mesh(), look->material());
        if (const auto* trail = ball->gameObject().GetComponent<engine::TrailRenderer>()) {
            replayTrail = replayBall->AddComponent<engine::TrailRenderer>();
            replayTrail->time = trail->time * 2;  // the replay's line stays a little longer
            replayTrail->minVertexDistance = trail->minVertexDistance;
            replayTrail->startWidth = trail->startWidth;
            replayTrail->endWidth = trail->endWidth;
            replayTrail->startColor = trail->startColor;
            replayTrail->endColor = trail->endColor;
        }
    }
}

void ReplayPlayer::Awake() {
    engine::Object* cameraObject = engine::Object::Create("ReplayCamera", *gameObject().scene());
    replayCamera = cameraObject->AddComponent<engine::Camera>();
    // Off until Play, so the follow camera stays the one in use.
    replayCamera->SetEnabled(false);
    if (const engine::Camera* follow = followCamera.Get()) {
        replayCamera->SetFieldOfView(follow->fieldOfView());
        replayCamera->SetClipPlanes(follow->nearClipPlane(), follow->farClipPlane());
    }
    if (overlay) overlay->SetActive(false);
    RefreshControls();

    // Captures this, so OnDestroy has to remove the entry.
    stateReportId = engine::StateReport::Add("replay", [this] {
        nlohmann::json out;
        out["offered"] = Offered();
        out["playing"] = playing;
        out["speed"] = speed;
        const engine::Vec3 p = ReplayBallPosition();
        out["ballPosition"] = {p.x, p.y, p.z};
        return out;
    });
}

void ReplayPlayer::OnDestroy() {
    engine::StateReport::Remove(stateReportId);
}

// False while a replay runs, which hides the buttons and keeps Play from starting a second one
// over the saved state. A shot without samples is not offered, as there is no path to show.
bool ReplayPlayer::Offered() const {
    if (playing) return false;
    const ShotRecorder* r = recorder.Get();
    GameManager* gm = GameManager::Instance();
    if (!r || !gm || !OffersReplay(gm->GuiManager().UiState()) || !BallAtRest()) return false;
    const ShotRecord* last = r->LastShot();
    return last && !last->samples.empty();
}

void ReplayPlayer::Play() {
    // Offered has also established that the recorder, the game manager and a last shot exist, so
    // the lines below use them without further tests.
    if (!Offered()) return;
    GameManager* gm = GameManager::Instance();
    // A copy, so the replay does not depend on the recorder's own record while it runs.
    shot = *recorder->LastShot();
    playing = true;
    elapsed = 0;
    held = 0;
    startedIn = static_cast<int>(gm->GuiManager().UiState());

    // The camera keeps the player's height and distance, behind the shot's direction.
    engine::Vec3 behind{0, 0.9f, -2.0f};
    if (const engine::Camera* follow = followCamera.Get())
        if (const Ball* ball = Ball::Instance()) {
            // Only the horizontal distance and the height are taken from the player's view. A
            // camera 3 and 4 units away along x and z and 1.5 above gives a distance of 5 and a
            // behind of (0, 1.5, -5). The minimums keep the replay camera off the ball when the
            // view is very close or straight down.
            const engine::Vec3 v = follow->transform().position() - ball->transform().position();
            const float distance = std::max(0.8f, std::sqrt(v.x * v.x + v.z * v.z));
            behind = {0, std::max(0.3f, v.y), -distance};
        }
    // Normalising a zero vector would give NaN, so a shot with no horizontal direction falls back
    // to the heading of its camera, and then to the fixed forward axis.
    engine::Vec3 flat{shot.direction.x, 0, shot.direction.z};
    if (glm::length(flat) < 1e-4f) flat = engine::math::Forward(shot.cameraRotation) * engine::Vec3(1, 0, 1);
    if (glm::length(flat) < 1e-4f) flat = engine::math::kForward;
    flat = glm::normalize(flat);
    // behind.z is negative, so this points back along the shot: heading (1, 0, 0) with behind (0,
    // 1.5, -5) gives (-5, 1.5, 0).
    cameraOffset = flat * behind.z + engine::Vec3(0, behind.y, 0);

    EnsureReplayBall();
    replayBall->transform().SetPosition(shot.start);
    replayBall->SetActive(true);
    // Cleared after the move to the start, or the trail could stretch from the end of the previous
    // replay.
    if (replayTrail) replayTrail->Clear();
    if (Ball* ball = Ball::Instance()) {
        hiddenBallLook = ball->gameObject().GetComponent<engine::MeshRenderer>();
        // Only a look that was enabled is remembered, so Stop does not reveal a ball that was
        // already hidden.
        if (hiddenBallLook && hiddenBallLook->enabled())
            hiddenBallLook->SetEnabled(false);
        else
            hiddenBallLook = nullptr;
    }
    if (engine::Camera* follow = followCamera.Get()) {
        replayCamera->SetFieldOfView(follow->fieldOfView());
        follow->SetEnabled(false);
    }
    replayCamera->SetEnabled(true);
    // Snaps to its place, since easing would begin wherever the previous replay left the camera.
    // The replay ball must already be at the start.
    PlaceCamera(0, true);
    if (engine::CanvasGroup* group = courseInterface.Get()) {
        interfaceAlpha = group->alpha;
        interfaceBlocked = group->blocksRaycasts;
        group->alpha = 0;
        group->blocksRaycasts = false;
    }
    // The round holds still while it is shown again: nothing moving on the track can touch
    // the resting ball, no timer of the course runs on.
    timeScaleBefore = engine::Time::timeScale;
    engine::Time::timeScale = 0;
    if (overlay) overlay->SetActive(true);
    RefreshControls();
}

void ReplayPlayer::Stop() {
    // Without a replay the saved values are stale or still defaults, and restoring them would
    // overwrite the live view and time scale.
    if (!playing) return;
    playing = false;
    replayBall->SetActive(false);
    replayCamera->SetEnabled(false);
    if (engine::Camera* follow = followCamera.Get()) follow->SetEnabled(true);
    if (hiddenBallLook) hiddenBallLook->SetEnabled(true);
    hiddenBallLook = nullptr;
    if (engine::CanvasGroup* group = courseInterface.Get()) {
        group->alpha = interfaceAlpha;
        group->blocksRaycasts = interfaceBlocked;
    }
    // A pause or an overview that ended the replay has stopped the time itself.
    const UIState now = GameManager::Instance() ? GameManager::Instance()->GuiManager().UiState() : UIState::Default;
    const bool stoppedByOverlay = now == UIState::PauseOverAimView || now == UIState::PauseOverRollingView ||
                                  now == UIState::OverviewOverAimView || now == UIState::OverviewOverRollingView;
    // Writing back a saved scale of 1 under a pause or overview would set the course running
    // beneath it.
    if (!stoppedByOverlay) engine::Time::timeScale = timeScaleBefore;
    if (overlay) overlay->SetActive(false);
    RefreshControls();
}

void ReplayPlayer::ToggleSpeed() {
    // Changes only how fast elapsed grows from the next frame on, so the ball does not jump when
    // the speed is switched in mid-replay.
    speed = speed == 1.0f ? 0.5f : 1.0f;
    RefreshControls();
}

engine::Vec3 ReplayPlayer::ReplayBallPosition() const {
    return replayBall ? replayBall->transform().position() : engine::Vec3(0, 0, 0);
}

bool ReplayPlayer::AtEnd() const {
    // Samples are one fixed step apart, so 101 of them at a step of 0.02 s end at 100 * 0.02 = 2
    // s. The test for zero keeps the unsigned subtraction from wrapping.
    const float last = static_cast<float>(shot.samples.size() > 0 ? shot.samples.size() - 1 : 0);
    return elapsed >= last * engine::Time::fixedDeltaTime;
}

// Turns path time into a fractional sample index and blends the two neighbours. With a step of
// 0.02 s, 0.05 s gives 2.5, halfway between samples 2 and 3.
engine::Vec3 ReplayPlayer::PathPosition(float seconds) const {
    if (shot.samples.empty()) return shot.start;
    const float at = seconds / engine::Time::fixedDeltaTime;
    const std::size_t last = shot.samples.size() - 1;
    // Holds the ball on the last sample, and guarantees that i + 1 below is still a valid index.
    if (at >= static_cast<float>(last)) return shot.samples[last];
    const std::size_t i = static_cast<std::size_t>(std::max(0.0f, at));
    return engine::math::Lerp(shot.samples[i], shot.samples[i + 1], at - static_cast<float>(i));
}

void ReplayPlayer::PlaceCamera(float dt, bool snap) {
    const engine::Vec3 target = replayBall->transform().position();
    engine::Vec3 wanted = target + cameraOffset;
    engine::Vec3 at = replayCamera->transform().position();
    // Exponential easing covers a share of the remaining gap that depends on the time passed, not
    // on the number of frames. At a rate of 5, a step of 0.1 s closes 1 - exp(-0.5), about 39
    // percent.
    at = snap ? wanted : engine::math::Lerp(at, wanted, 1 - std::exp(-cameraFollowRate * dt));
    replayCamera->transform().SetPosition(at);
    // With the camera on top of the ball there is no direction to look in, so the old rotation is
    // kept.
    if (glm::length(target - at) > 1e-4f)
        replayCamera->transform().SetRotation(engine::math::LookRotation(glm::normalize(target - at)));
}

void ReplayPlayer::Update() {
    if (!playing) {
        RefreshControls();
        return;
    }
    GameManager* gm = GameManager::Instance();
    if (!gm || static_cast<int>(gm->GuiManager().UiState()) != startedIn) {
        Stop();
        return;
    }
    // Unscaled, because Play has set the time scale to zero and scaled time would never advance.
    const float dt = engine::Time::unscaledDeltaTime;
    // Path time stops at the end and the hold begins. The hold counts real seconds, so it lasts as
    // long at half speed, while a frame of 0.016 s moves the path by only 0.008 s.
    if (AtEnd()) {
        held += dt;
    } else {
        elapsed += dt * speed;
    }
    replayBall->transform().SetPosition(PathPosition(elapsed));
    PlaceCamera(dt, false);
    if (AtEnd() && held >= holdAtEnd) Stop();
}

// Runs every idle frame, so the object and the labels are changed only when their value differs.
// The exact comparison with 1 works because ToggleSpeed sets nothing but 1 and 0.5.
void ReplayPlayer::RefreshControls() {
    if (engine::Object* c = controls.Get()) {
        const bool show = Offered();
        if (c->activeSelf() != show) c->SetActive(show);
    }
    const char* text = speed == 1.0f ? "1\u00D7" : "\u00BD\u00D7";
    if (engine::Label* l = speedLabel.Get())
        if (l->text() != text) l->SetText(text);
    if (engine::Label* l = caption.Get()) {
        const std::string line = std::string("Replay  ") + text + "   \u00B7   tap to end";
        if (l->text() != line) l->SetText(line);
    }
}
