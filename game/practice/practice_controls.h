#pragma once
// PracticeControls: the bar of a practice round: "Undo", "Restart" and the previous and
// next track, shown while the player aims and on the screen after a track.
//
// Undo puts the ball back where the last shot of the track started, takes the stroke back
// and turns the aiming rig back to the shot's aim; Restart puts the ball on the track's
// start with no strokes; Previous and Next go round the course's tracks. Each goes through
// the course controller (a respawn, or a track change) like the course's own moves, so the
// ball settles and the shot is offered again as after any respawn.
//
// A practice round counts for nothing: while this component lives no achievement is
// reported (see Achievements::SetSuppressed). Main thread only.
//
// Object names scripts and tests target: "PracticeBar", "UndoButton", "RestartButton",
// "PreviousTrackButton", "NextTrackPracticeButton".

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Button;
class Object;
class RectTransform;
}  // namespace engine
class ShotRecorder;

class PracticeControls : public engine::Component {
public:
    // [SECTION] scene values
    engine::Ref<ShotRecorder> recorder;
    engine::Ref<engine::Object> bar;           // shown while a move is on offer
    engine::Ref<engine::Button> undoButton;    // interactable while there is a shot to undo

    /// True when the last shot of the current track can be taken back now.
    bool CanUndo() const;
    void Undo();
    void Restart();
    void PreviousTrack();
    void NextTrack();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool MovesOffered() const;
    static float BarTop(const engine::RectTransform& bar);
};

namespace practice {

/// Builds the bar (top centre of its own canvas) and a PracticeControls wired to it.
PracticeControls* BuildPracticeInterface(ShotRecorder* recorder);

}  // namespace practice
