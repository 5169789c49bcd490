#pragma once
// ReplayPlayer: shows the last shot again, from the path the recorder kept.
//
// The replay is offered while the ball rests and the player aims (AimView), and on the
// screens after a track (IntermediateScreen, Endscreen_Scoreboard), whenever the current
// track's last shot is on record. It plays the path back with a ball of its own, at 1x or
// 0.5x of real time, seen from a camera of its own that follows that ball; the course's
// interface fades out meanwhile and a tap anywhere ends the replay (as does the end of the
// path, after a short hold, and any change of the interface state).
//
// Nothing of the round is touched: the real ball stays where it rests (only hidden), the
// game's time stands still meanwhile (so nothing on the track moves it), no event is raised
// and nothing is saved. Stopping gives the
// follow camera, the ball's look and the interface back exactly as they were.
// Main thread only.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "game/replay/shot_record.h"

namespace engine {
class Camera;
class CanvasGroup;
class Label;
class MeshRenderer;
class Object;
class TrailRenderer;
}  // namespace engine
class Ball;
class ShotRecorder;

class ReplayPlayer : public engine::Component {
public:
    // [SECTION] scene values
    engine::Ref<ShotRecorder> recorder;
    engine::Ref<engine::Camera> followCamera;         // the camera of play, off during a replay
    engine::Ref<engine::CanvasGroup> courseInterface;  // faded out during a replay
    engine::Ref<engine::Object> controls;   // the "Replay" and speed buttons
    engine::Ref<engine::Label> speedLabel;  // "1×" or "½×"
    engine::Ref<engine::Object> overlay;    // over everything while playing; a tap ends it
    engine::Ref<engine::Label> caption;     // in the overlay
    float holdAtEnd = 0.8f;                 // seconds of real time the ball is shown at rest
    float cameraFollowRate = 5;             // 1/s: how quickly the camera catches up

    /// A replay can start now.
    bool Offered() const;
    /// Starts the last shot's replay when one is offered.
    void Play();
    /// Ends the replay and restores the view.
    void Stop();
    /// Between 1x and 0.5x.
    void ToggleSpeed();
    float Speed() const { return speed; }
    bool Playing() const { return playing; }

    // Read access (tests, the state dump).
    engine::Vec3 ReplayBallPosition() const;
    /// True once the replay ball has reached the path's last sample.
    bool AtEnd() const;
    engine::Camera* ReplayCamera() const { return replayCamera; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void EnsureReplayBall();
    void RefreshControls();
    engine::Vec3 PathPosition(float seconds) const;
    void PlaceCamera(float dt, bool snap);

    float speed = 1;
    bool playing = false;
    ShotRecord shot;
    float elapsed = 0;  // path seconds played
    float held = 0;     // real seconds at the end
    int startedIn = 0;  // the interface state the replay started in
    engine::Vec3 cameraOffset{0, 1, -2};
    engine::Object* replayBall = nullptr;
    engine::TrailRenderer* replayTrail = nullptr;
    engine::Camera* replayCamera = nullptr;
    engine::MeshRenderer* hiddenBallLook = nullptr;
    float timeScaleBefore = 1;
    float interfaceAlpha = 1;
    bool interfaceBlocked = true;
    int stateReportId = 0;
};
