#pragma once
// The replay's controls in a course scene: a "Replay" button with a speed toggle at the left
// edge (clear of the turn controls and of the scoreboards), and the overlay shown while a
// replay runs, which takes every tap. Built on a canvas of its own above the course's.
//
// Object names scripts and tests target: "ReplayButton", "ReplaySpeedButton", "ReplayOverlay".

#include "engine/core/ref.h"

namespace engine {
class CanvasGroup;
class Camera;
class Object;
}  // namespace engine
class ReplayPlayer;
class ShotRecorder;

namespace replay {

/// Builds the controls and a ReplayPlayer wired to them, the recorder, the follow camera
/// and the course interface's group (faded out while a replay runs). Call it inside the
/// course scene's builder.
ReplayPlayer* BuildReplayInterface(ShotRecorder* recorder, engine::Camera* followCamera,
                                   engine::CanvasGroup* courseInterface);

}  // namespace replay
