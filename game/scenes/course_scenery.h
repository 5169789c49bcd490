#pragma once
// The ambient scenery of a course scene: the sun (turning slowly over the park), the park's
// drifting clouds, the Christmas decorations of every track, the ball's contact shadow and its
// Christmas hat, and the clock that keeps all of it still while the player aims untouched.

#include "game/scenes/track_kit/course_data.h"

namespace engine {
class Object;
}
namespace game::trackkit {
struct TrackBlueprint;
}

namespace game::scenery {

/// The sun's light. Over the park it sits on a pivot that turns it about the vertical.
engine::Object* AddCourseSun(trackkit::Theme theme);

/// A track's dressing, under its root: clouds past a park platform, Christmas decorations.
void AddTrackScenery(engine::Object* trackRoot, trackkit::Theme theme, const trackkit::TrackBlueprint& bp,
                     int trackIndex);

/// What follows the ball: a soft shadow blob on the ground under it and, at Christmas, a hat.
void AddBallScenery(engine::Object* ball, float ballRadius);

/// The clock the course's ambient movers step on: awake while the player touches the screen
/// or anything else on screen moves (the ball, the camera); still while the player aims
/// untouched, so an untouched course draws no frames.
void AddCourseAmbientClock();

}  // namespace game::scenery
