#include "game/course/ball_rescue.h"

#include <algorithm>
#include <string>

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "game/ball/ball.h"
#include "game/course/game_manager.h"
#include "game/course/track.h"
#include "game/persistence/score_manager.h"

namespace {
// Rays for the play-area test start this far above the ball and reach this far down: a ball
// the save put high in the air over its track is still over it.
constexpr float kRayHeight = 50.0f;
constexpr float kRayLength = 200.0f;
}  // namespace

const engine::InvokeTable* BallRescue::Invokables() const {
    static const engine::InvokeTable table = engine::MakeInvokeTable<BallRescue>({{kHideNotice, &BallRescue::HideNotice}});
    return &table;
}

bool BallRescue::OverPlayArea(const Track& track, const engine::Vec3& position) {
    const int playArea = engine::Layers::NameToLayer("PlayArea");
    if (playArea < 0) return true;  // a course without play areas: nothing to test against
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(position + engine::Vec3(0, kRayHeight, 0), -engine::math::kUp, hit, kRayLength,
                                  1u << playArea, engine::QueryTriggerInteraction::Ignore))
        return false;
    for (const auto& c : track.Colliders())
        if (c.Get() == hit.collider) return true;
    return false;
}

float BallRescue::LowestHeight(const Track& track) {
    float lowest = engine::math::kInfinity;
    for (const engine::BoxCollider* box : track.gameObject().GetComponents<engine::BoxCollider>()) {
        if (!box->isTrigger()) continue;
        const engine::Transform& t = track.transform();
        const engine::Vec3 half = box->size() * 0.5f * glm::abs(t.lossyScale());
        lowest = std::min(lowest, t.TransformPoint(box->center()).y - half.y);
    }
    if (lowest == engine::math::kInfinity)  // no leaving volume: well below the start, then
        if (const engine::Object* start = track.GetStart()) lowest = start->transform().position().y - 20.0f;
    return lowest;
}

void BallRescue::Awake() {
    onHit.Set([this] {
        shotRunning = true;
        awakeSeconds = 0;
    });
    Ball::OnHit.Add(onHit);
    onSleep.Set([this] {
        shotRunning = false;
        awakeSeconds = 0;
        GameManager* gm = GameManager::Instance();
        Ball* ball = Ball::Instance();
        if (!gm || !ball || gm->InGoal()) return;
        hasRest = true;
        restTrack = gm->currentTrackId;
        restPosition = ball->transform().position();
        restRotation = ball->CameraRotation();
    });
    Ball::OnSleep.Add(onSleep);
}

void BallRescue::OnDestroy() {
    Ball::OnHit.Remove(onHit);
    Ball::OnSleep.Remove(onSleep);
}

void BallRescue::Update() {
    GameManager* gm = GameManager::Instance();
    Ball* ball = Ball::Instance();
    if (!gm || !ball || gm->InGoal() || gm->Finished()) return;
    Track* track = gm->currentTrackId >= 0 && gm->currentTrackId < static_cast<int>(gm->tracks.size())
                       ? gm->tracks[static_cast<std::size_t>(gm->currentTrackId)].Get()
                       : nullptr;
    if (!track) return;
    const engine::Vec3 p = ball->transform().position();
    // The saved game has placed the ball by now (the controller loads it before the first frame).
    if (!loadChecked) {
        loadChecked = true;
        if (!OverPlayArea(*track, p)) return Rescue("the saved ball is not over its track");
    }
    if (p.y < LowestHeight(*track) - fallMargin) return Rescue("the ball fell below its track");
    const auto* body = ball->gameObject().GetComponent<engine::Rigidbody>();
    // Counted whether a shot runs or not: a resumed ball woken where it cannot settle (on a
    // cup's lip, on a bank) would otherwise leave the player waiting with no shot offered.
    if (body && !body->IsSleeping()) {
        awakeSeconds += engine::Time::deltaTime;
        if (awakeSeconds > maxAwakeSeconds) Rescue("the ball did not come to rest");
    }
}

void BallRescue::Rescue(const char* why) {
    GameManager* gm = GameManager::Instance();
    Ball* ball = Ball::Instance();
    if (!gm || !ball) return;
    // The spoiled shot is not the player's stroke.
    if (shotRunning && gm->CurrentTrackHits() > 0) {
        gm->SetCurrentTrackHits(gm->CurrentTrackHits() - 1);
        ScoreManager::Instance().SetProgress(gm->level, gm->currentTrackId, gm->CurrentTrackHits());
        gm->RefreshCurrentTrackText();
    }
    shotRunning = false;
    awakeSeconds = 0;
    if (hasRest && restTrack == gm->currentTrackId) {
        engine::Log::Warning(std::string("Ball put back at its last resting spot: ") + why);
        gm->Respawn(restPosition, restRotation);
    } else {
        engine::Log::Warning(std::string("Ball put back at the start of the track: ") + why);
        gm->Respawn();
    }
    engine::Time::timeScale = 1;  // a replay that went wrong ends with it
    if (engine::Object* n = notice.Get()) {
        n->SetActive(true);
        CancelInvoke(kHideNotice);
        Invoke(kHideNotice, noticeSeconds);
    }
}

void BallRescue::HideNotice() {
    if (engine::Object* n = notice.Get()) n->SetActive(false);
}
