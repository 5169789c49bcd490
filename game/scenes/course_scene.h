#pragma once
// The course scenes, one per course: the course's tracks, the ball and follow rig, the
// in-course interface and the course controller, wired as the course is meant to be played.
// Object names scripts and tests target: "HitButton", "ScoreboardArea", "GestureArea",
// "PauseButton", "OverviewButton", "NextButton" (also "Continue" at the end of the course),
// "RotateLeftButton", "RotateRightButton".

#include "engine/core/scene.h"
#include "game/course/extra_courses.h"

namespace scenes {

inline constexpr const char* kCourseSceneNames[] = {"Park", "Rooftops"};

/// The scene of course `level` (0 park, 1 rooftops), built in steps for asynchronous loads.
engine::SceneDef CourseSceneDef(int level);
/// The scene of a player's own course, with the music of its theme.
engine::SceneDef ExtraCourseSceneDef(const game::ExtraCourse& course);

}  // namespace scenes
