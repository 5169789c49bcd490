#pragma once
// The 3D half of a course scene: the tracks (from the course file, through the track kit),
// the ball, the follow rig with its camera and pointer line, the sun and the sky. The course
// scene builder adds the interface and the course controller and wires them together.

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/build_steps.h"
#include "engine/core/ref.h"
#include "game/ball/ball_settings.h"

namespace engine {
class AudioClip;
class Object;
}  // namespace engine
class Track;
class Ball;
class Follow;

namespace game {

/// Scene values of the ball and the camera rig, tuned for a phone.
struct CourseWorldSettings {
    BallSettings ball;
    float maxStrength = 100;       // with mass 0.1 and the 0.01 s step: 10 m/s at full strength
    float cameraDistance = 2.3f;   // from the rig, along the camera's back
    float cameraPitch = 34;        // degrees down at start: over the border behind the ball
    float cameraFov = 55;
    /// At 0 or more, only this track of the course file is built (a tool that plays one track
    /// in a world of its own); the game builds them all.
    int onlyTrack = -1;
};

struct CourseWorld {
    std::vector<engine::Ref<Track>> tracks;
    engine::Ref<Ball> ball;
    engine::Ref<Follow> follow;
    engine::Ref<engine::Object> rig;
};

/// Builds every track of the course file and the ball and rig into the scene being built.
/// An unreadable course file logs its errors and builds no tracks.
CourseWorld BuildCourseWorld(const std::filesystem::path& courseFile, const CourseWorldSettings& settings = {});

/// The same, one track a step (its meshes and its cooked colliders), the ball and rig in
/// the last: a course scene loading over frames yields between them. `out` is filled as
/// the steps run and must outlive them.
engine::BuildSteps BuildCourseWorldInSteps(std::filesystem::path courseFile, CourseWorld& out,
                                           CourseWorldSettings settings = {});

/// The game's sound: content/sounds/NAME (null, with a warning, when it cannot be read).
std::shared_ptr<engine::AudioClip> LoadSound(const char* name);

}  // namespace game
