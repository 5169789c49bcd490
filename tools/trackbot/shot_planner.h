#pragma once
// ShotPlanner: finds a good shot from a resting ball by trying candidate shots in a physics
// world of its own: the same course built the same way, the same ball, the same force.
// A candidate that drops into the goal wins; otherwise the one that ends nearest the hole
// along the fairway (a distance over the track's tiles, so dog-legs are measured around
// the corner) and still on the play area.
//
// It runs its own Engine, so it must be used while no other Engine exists.

#include <filesystem>
#include <vector>

#include "engine/core/math.h"
#include "game/scenes/track_kit/course_data.h"
#include "game/scenes/track_kit/track_blueprint.h"

namespace trackbot {

struct Shot {
    engine::Vec3 direction{0, 0, 1};
    float strength = 0.5f;  // relative, 0..1
    bool holes = false;     // the trial dropped into the goal
    float remaining = 0;    // fairway distance left after the trial
};

class ShotPlanner {
public:
    ShotPlanner(std::filesystem::path courseFile, const game::trackkit::CourseDef& course);

    /// The shot to take on `track` from a ball resting at `ball`, with the turning
    /// obstacles standing as `obstacles` says (in the order the course builds them; empty:
    /// wherever they are) when it is taken.
    Shot Plan(int track, const engine::Vec3& ball, const std::vector<engine::Quat>& obstacles = {}) const;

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
