#pragma once
// The first-track hints of a course scene: turning the camera, holding and releasing the
// shot button, double-tap zoom, the overview button and holding the counters for the
// scoreboard. Each is a card near what it explains, dismissed by a tap on it, remembered
// under its alias, shown one at a time while the player aims on the first track.

class TutorialSequence;

namespace scenes {

/// Builds the hints into their own canvas in the scene being built.
TutorialSequence* BuildTutorialHints();

}  // namespace scenes
