#pragma once
// ShotRecorder: keeps every shot of the ball in the course scene (start, aim, strength and
// the path sampled at each physics step) for the replay, the practice undo and the ghost.
//
// A shot opens on Ball::OnHit and closes when the ball is first seen at rest (the rest is
// its last sample) or when the ball is respawned before that (the path then ends where it
// was taken away). A closed shot is filed under its track as stroke number
// CurrentTrackHits(), dropping any later ones left from an earlier visit of the track; the
// first stroke on track 0 begins a new round and forgets the old one.
//
// In a normal round the book is kept in the data folder ("park.round", "rooftops.round"),
// rewritten after every closed shot, so a continued course still offers the replay of its
// last shot and the best round can keep its shots; with `keepRound` false (practice)
// nothing is written. When the records take a new best round of the course, the round's
// shots become that course's ghost ("park.ghost", see GhostFile). Main thread only.

#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "game/replay/shot_record.h"

class Ball;

class ShotRecorder : public engine::Component {
public:
    /// The recorder of the current course scene; null when there is none.
    static ShotRecorder* Instance() { return _instance.Get(); }

    // [SECTION] scene values
    int level = 0;
    bool keepRound = true;  // false: practice, nothing is stored

    /// The file names of course `level`'s round in progress and best round ("" beyond 0..1).
    static std::string RoundFile(int level);
    static std::string GhostFile(int level);

    /// The closed shots of `track`, stroke order.
    const std::vector<ShotRecord>& TrackShots(int track) const;
    /// The last shot of the current track, when the shots kept there are exactly its strokes
    /// (a replay must show the shot that led to the ball's present place).
    const ShotRecord* LastShot() const;
    bool Recording() const { return open.has_value(); }
    const ShotBook& Round() const { return round; }

    /// Takes back the last shot of `track` (the practice undo); false when there is none.
    bool PopShot(int track);
    /// Forgets the shots of `track` (a restart of it in practice).
    void ClearTrack(int track);

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void Open();
    void Close(bool atRest);
    void Store();
    void KeepAsGhost(int courseLevel);

    static inline engine::Ref<ShotRecorder> _instance;

    ShotBook round;
    std::optional<ShotRecord> open;
    int openTrack = 0;
    engine::Handler<> onHit, onSleep;
    engine::Handler<engine::Vec3, engine::Quat> onRespawn;
    engine::Handler<int> onNewRecord;
};
