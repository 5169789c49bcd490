#pragma once
// ShotPlanner: finds a good shot from a resting ball by trying candidate shots in a physics
// world of its own: the same track built the same way, the same ball, the same force.
// A candidate that drops into the goal wins; otherwise the one that ends nearest the hole
// along the fairway (a distance over the track's tiles, so dog-legs are measured around
// the corner) and still on the play area.
//
// It runs its own Engine, so it must be used while no other Engine exists.

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "game/scenes/track_kit/course_data.h"
#include "game/scenes/track_kit/track_blueprint.h"

namespace engine {
class Object;
}

namespace trackbot {

struct Shot {
    engine::Vec3 direction{0, 0, 1};
    float strength = 0.5f;  // relative, 0..1
    float wait = 0;         // seconds to wait before taking it (a turntable's next rest)
    bool holes = false;     // the trial dropped into the goal
    float remaining = 0;    // fairway distance left after the trial
};

/// Where one track's moving obstacles stand, in the order the track builds them: the
/// turning ones' rotations, the sliding ones' time into their swing and the turntables' time
/// into their schedule. Empty: wherever they are.
struct ObstaclePoses {
    std::vector<engine::Quat> turning;
    std::vector<float> sliding;
    std::vector<float> turntables;

    /// The poses of the obstacles under `track` (its object) now.
    static ObstaclePoses Of(const engine::Object& track);
    bool empty() const { return turning.empty() && sliding.empty() && turntables.empty(); }
};

/// Where one shot ended.
struct Outcome {
    bool holed = false;
    bool onPlayArea = true;  // false: off the play area or off the track; the game respawns it
    engine::Vec3 rest{0, 0, 0};
};

/// One track of the course built in a physics world of its own, for trying shots: nothing of
/// the other tracks is in it, so what it finds on a track depends on that track alone. It runs
/// its own Engine: while it exists no other Engine may.
class PlanningWorld {
public:
    PlanningWorld(const std::filesystem::path& courseFile, int track);
    ~PlanningWorld();
    PlanningWorld(const PlanningWorld&) = delete;
    PlanningWorld& operator=(const PlanningWorld&) = delete;

    int track() const;
    /// Where the track's moving obstacles stand now.
    ObstaclePoses Poses() const;
    /// Puts the ball at rest at `from` (and the obstacles as `obstacles` says, unless empty),
    /// waits `wait` seconds (a turntable may carry it meanwhile) and hits it as Ball::Hit
    /// does; watches until it rests, drops in, falls off, or 15 s pass. A ball still moving
    /// when the wait is over cannot be hit: the outcome is then off the play area.
    Outcome Shoot(const engine::Vec3& from, const engine::Vec3& direction, float strength,
                  const ObstaclePoses& obstacles = {}, float wait = 0);
    /// Seconds to wait from the moment `obstacles` describes for a shot worth trying: 0, and a
    /// moment into each of the next rests of the track's turntables.
    std::vector<float> Waits(const ObstaclePoses& obstacles) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class ShotPlanner {
public:
    ShotPlanner(std::filesystem::path courseFile, const game::trackkit::CourseDef& course);

    /// The shot to take on `track` from a ball resting at `ball`, with the moving obstacles
    /// standing as `obstacles` says when it is taken (builds a planning world for the call).
    Shot Plan(int track, const engine::Vec3& ball, const ObstaclePoses& obstacles = {}) const;
    /// The same in a planning world of the track that the caller keeps.
    Shot Plan(const engine::Vec3& ball, PlanningWorld& world, const ObstaclePoses& obstacles = {}) const;

    const std::filesystem::path& courseFile() const { return courseFile_; }

    /// Where the ball starts on `track`.
    engine::Vec3 StartOf(int track) const;

    /// Fairway distance from a point to the hole of `track` (infinite off the play area).
    float Remaining(int track, const engine::Vec3& p) const;

private:
    struct TrackField {
        game::trackkit::TrackBlueprint blueprint;
        std::vector<float> distance;  // per tile, to the hole tile's centre; < 0: not playable
        std::vector<engine::Vec3> centre;
        int rows = 0, cols = 0;
    };

    std::filesystem::path courseFile_;
    std::vector<TrackField> fields_;
};

}  // namespace trackbot
