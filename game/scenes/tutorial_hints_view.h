#pragma once
// The first-track hints of a course scene: turning the camera, holding and releasing the
// shot button, double-tap zoom, the overview button and holding the counters for the
// scoreboard. Each is a card beside what it explains, dismissed by a tap on it, remembered
// under its alias, shown one at a time while the player aims on the first track.

#include <vector>

#include "engine/core/ref.h"

namespace engine {
class Object;
class RectTransform;
}  // namespace engine
class TutorialSequence;

namespace scenes {

struct TutorialHintTargets {
    using Rects = std::vector<engine::Ref<engine::RectTransform>>;
    Rects rotate, shot, overview, counters;  // what each hint talks about
    Rects keepClear;                         // every control a card must leave free
    engine::Ref<engine::Object> ball;
};

/// Builds the hints over everything else in the course canvas `root` (call it after the
/// rest of the interface, so the cards draw on top).
TutorialSequence* BuildTutorialHints(engine::Object* root, const TutorialHintTargets& targets);

}  // namespace scenes
