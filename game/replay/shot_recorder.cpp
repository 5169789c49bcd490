/*
 * Turns ball events into filed shots: a hit fills `open`, FixedUpdate adds the ball's position
 * while it is set, and a rest or respawn moves it into `round`. The book is stored after each shot
 * filed, and a new best round writes a thinned copy as the ghost. LastShot and PopShot give
 * nothing while a shot is open, since `round` does not hold it yet. Awake subscribes the handlers
 * and OnDestroy must remove them, as they capture this object.
 */
#include "game/replay/shot_recorder.h"

#include "engine/core/object.h"
#include "game/ball/ball.h"
#include "game/course/game_manager.h"
#include "game/persistence/score_manager.h"

namespace {
// The ghost only draws its paths: a quarter of the samples (25 a second) is plenty.
constexpr int kGhostStride = 4;
// TrackShots returns a reference, so its empty answer needs a list that outlives the call.
const std::vector<ShotRecord> kNoShots;
}  // namespace

std::string ShotRecorder::RoundFile(int level) {
    if (level == 0) return "park.round";
    if (level == 1) return "rooftops.round";
    return "";
}

std::string ShotRecorder::GhostFile(int level) {
    if (level == 0) return "park.ghost";
    if (level == 1) return "rooftops.ghost";
    return "";
}

const std::vector<ShotRecord>& ShotRecorder::TrackShots(int track) const {
    const ShotBook::TrackShots* t = round.Find(track);
    return t ? t->shots : kNoShots;
}

const ShotRecord* ShotRecorder::LastShot() const {
    const GameManager* gm = GameManager::Instance();
    if (!gm || open) return nullptr;
    const std::vector<ShotRecord>& shots = TrackShots(gm->currentTrackId);
    const int hits = gm->CurrentTrackHits();
    // With 3 hits but only 2 kept shots the answer is null. The pointer returned below refers into
    // `round` and holds only until those shots change.
    if (hits < 1 || static_cast<int>(shots.size()) != hits) return nullptr;
    return &shots.back();
}

bool ShotRecorder::PopShot(int track) {
    if (open) return false;
    // Looked up with Find first, because At would add an entry for a track that has none.
    const ShotBook::TrackShots* t = round.Find(track);
    if (!t || t->shots.empty()) return false;
    round.At(track).shots.pop_back();
    return true;
}

void ShotRecorder::ClearTrack(int track) {
    if (round.Find(track)) round.At(track) = {};
}

void ShotRecorder::Awake() {
    _instance = this;
    onHit.Set([this] { Open(); });
    Ball::OnHit.Add(onHit);
    onSleep.Set([this] { Close(true); });
    Ball::OnSleep.Add(onSleep);
    // A respawn before the rest (off the track, off the play area, a new track) ends the
    // path where the ball was taken away.
    onRespawn.Set([this](engine::Vec3, engine::Quat) { Close(false); });
    GameManager::OnRespawn.Add(onRespawn);
    onNewRecord.Set([this](int courseLevel) { KeepAsGhost(courseLevel); });
    ScoreManager::OnNewRecord.Add(onNewRecord);
}

void ShotRecorder::Start() {
    if (keepRound && !RoundFile(level).empty()) round = shotfile::Load(RoundFile(level));
}

void ShotRecorder::OnDestroy() {
    Ball::OnHit.Remove(onHit);
    Ball::OnSleep.Remove(onSleep);
    GameManager::OnRespawn.Remove(onRespawn);
    ScoreManager::OnNewRecord.Remove(onNewRecord);
}

void ShotRecorder::Open() {
    const Ball* ball = Ball::Instance();
    const GameManager* gm = GameManager::Instance();
    if (!ball || !gm) return;
    ShotRecord shot;
    shot.start = ball->transform().position();
    shot.cameraRotation = ball->CameraRotation();
    shot.direction = engine::math::Forward(shot.cameraRotation);
    shot.strength = ball->LastHitRelativeStrength();
    open = std::move(shot);
    openTrack = gm->currentTrackId;
}

void ShotRecorder::FixedUpdate() {
    // Before the step: the first sample is the start, each later one the pose the previous
    // step left.
    if (open)
        if (const Ball* ball = Ball::Instance()) open->samples.push_back(ball->transform().position());
}

void ShotRecorder::Close(bool atRest) {
    if (!open) return;
    // FixedUpdate samples before the step, so the place the last step left is not in the path yet.
    if (atRest)
        if (const Ball* ball = Ball::Instance()) open->samples.push_back(ball->transform().position());
    ShotRecord shot = std::move(*open);
    open.reset();

    const GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const int stroke = gm->CurrentTrackHits();  // this shot's number on its track
    if (stroke < 1 || gm->currentTrackId != openTrack) return;
    // Cleared before At is called, as clearing afterwards would leave its reference dangling.
    if (openTrack == 0 && stroke == 1) round.tracks.clear();  // a new round
    ShotBook::TrackShots& track = round.At(openTrack);
    // With 3 shots kept and this one being stroke 2, the list is cut to 1 and the new shot becomes
    // the second.
    if (static_cast<int>(track.shots.size()) >= stroke) track.shots.resize(static_cast<std::size_t>(stroke - 1));
    track.shots.push_back(std::move(shot));
    track.strokes = stroke;
    Store();
}

void ShotRecorder::Store() {
    if (keepRound && !RoundFile(level).empty()) shotfile::Save(RoundFile(level), round);
}

void ShotRecorder::KeepAsGhost(int courseLevel) {
    if (!keepRound || courseLevel != level || GhostFile(level).empty()) return;
    // A shot still open is filed before `round` is copied, or the ghost would lack it. A later
    // Close then finds nothing open and returns.
    if (open) Close(false);
    ShotBook ghost = round;
    const auto& record = ScoreManager::Instance().records()[static_cast<std::size_t>(level)];
    // The strokes come from the record, and At adds entries for tracks with no kept shots.
    for (std::size_t t = 0; record && t < record->size(); ++t) ghost.At(static_cast<int>(t)).strokes = (*record)[t];
    shotfile::Save(GhostFile(level), ghost, kGhostStride);
}
