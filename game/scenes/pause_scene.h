#pragma once
// The pause scene: the menu laid over a course scene while the game is paused. The
// interface state machine loads it additively by its name and unloads it on resume; it
// brings its own EventSystem, which its Pause controller enables at creation.
//
// Content (all under the root canvas "PauseCanvas", sorting order kPauseSortingOrder):
//   Dim                          the course behind, dimmed
//   Main                         mainCanvas: settings on the left, ways out on the right
//     Panel/Effects, Panel/Music       volume sliders (0..100) with their percentages
//     Panel/Turn, Panel/Tilt           axis inversion: Normal / Inverted toggle pairs
//     Panel/Quality                    Decrease, level name, Increase
//     Panel/Resume, Panel/Restart, Panel/Skip, Panel/Quit, Panel/Credits
//   Confirmation                 confirmationCanvas: Title, Cancel, Accept
//   Credits                      creditsCanvas: the text of content/credits.txt, Back
// Object paths are stable: scripted input and tests press controls by them
// ("PauseCanvas/Main/Panel/Resume").

#include "engine/core/scene.h"

namespace engine {
class Object;
}
class Pause;

namespace scenes {

inline constexpr const char* kPauseSceneName = "Pause";
inline constexpr const char* kPauseScenePath = "Scenes/Pause";
/// Above every canvas of a course scene.
inline constexpr int kPauseSortingOrder = 50;

/// The build-list entry of the pause scene.
engine::SceneDef PauseSceneDef();

/// Builds the pause menu into the scene being built (or the active one) and returns its
/// controller, wired to every control. PauseSceneDef's builder is this call.
Pause* BuildPauseMenu();

}  // namespace scenes
