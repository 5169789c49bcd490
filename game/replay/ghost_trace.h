#pragma once
// GhostTrace: the ghost of the course's best round. Reads the ghost file of the course
// (written by the recorder when the records take a new best round) and
//  - while the player aims, draws a faint line along the ghost's paths on the current
//    track, when the player has switched it on (preference "ghostTrace", off by default;
//    the pause menu's "Ghost" row);
//  - on the screen after a track, shows the ghost's strokes on it beside the player's.
// A ghost file that cannot be read is moved aside with a warning (see shotfile::Load) and
// the course goes on without a ghost. Main thread only.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/replay/shot_record.h"

namespace engine {
class Label;
class LineRenderer;
class Object;
}  // namespace engine

class GhostTrace : public engine::Component {
public:
    static constexpr const char* kPreference = "ghostTrace";
    /// Whether the player wants the trace drawn.
    static bool Enabled();
    static void SetEnabled(bool on);

    // [SECTION] scene values
    int level = 0;
    engine::Ref<engine::Object> scorePanel;  // shown on the screen after a track
    engine::Ref<engine::Label> scoreText;

    const ShotBook& Ghost() const { return ghost; }
    /// The ghost's strokes on `track`, -1 without a ghost.
    int GhostStrokes(int track) const;
    /// Whether the trace is drawn now (tests, the state dump).
    bool TraceShown() const;
    engine::LineRenderer* Line() const { return line; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ShowTrack(int track);

    ShotBook ghost;
    engine::LineRenderer* line = nullptr;
    int shownTrack = -1;
    int stateReportId = 0;
};

namespace replay {

/// Builds the ghost's score pill (bottom right of a canvas of its own) and a GhostTrace of
/// course `level` wired to it.
GhostTrace* BuildGhostInterface(int level);

}  // namespace replay
