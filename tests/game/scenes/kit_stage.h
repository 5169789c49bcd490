#pragma once
// KitStage: one track from course text, built by the course scene's own builder, with the
// real ball and real physics, and no course controller: a place to roll the ball over one
// piece of the kit and watch what it does.
//
//   KitStage s(R"({"par": 2, "tiles": ["#H#", "#.#", "#S#"]})");
//   KitStage::Roll roll = s.Shoot(s.StartPosition(), {0, 0, 1}, 2.0f);   // 2 m/s north
//   roll.holed, roll.rest, roll.maxLift ...

#include <cmath>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/layers.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "game/ball/ball.h"
#include "game/course/goal.h"
#include "game/course/track.h"
#include "game/scenes/course_world.h"
#include "game/scenes/track_kit/course_parser.h"
#include "game/scenes/track_kit/track_blueprint.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_world.h"

namespace kitstage {

using engine::Vec3;

// North on the kit's tile maps, shared by the kit tests.
inline const Vec3 kNorth{0, 0, 1};

/// A park course of one track, the track's JSON given.
inline std::string OneTrackCourse(const std::string& track) {
    return R"({"name": "Kit", "theme": "park", "tracks": [)" + track + "]}";
}

class KitStage {
public:
    struct Roll {
        bool holed = false;       // entered the goal trigger
        bool rested = false;      // fell asleep on its own within the time given
        Vec3 rest{0, 0, 0};       // where it ended
        float maxLift = 0;        // highest the ball's bottom rose over the floor it was over
        Vec3 liftAt{0, 0, 0};     // where it was highest
        float seconds = 0;        // how long it ran
        float minY = 1e9f;        // lowest centre height seen
    };

    explicit KitStage(const std::string& track) {
        const std::string text = OneTrackCourse(track);
        file_ = folder.File("kit.json");
        std::ofstream(file_) << text;
        parsed = game::trackkit::ParseCourse(text, "kit.json");
        EXPECT_TRUE(parsed.ok()) << (parsed.errors.empty() ? "" : parsed.errors[0].Message());
        if (!parsed.ok()) return;
        blueprint = game::trackkit::BuildTrackBlueprint(*parsed.course, 0);
        w.Build([&] { world = game::BuildCourseWorld(file_); });
        world.tracks.front()->EnableCollisions();
        ball = world.ball.Get();
        body = ball->gameObject().GetComponent<engine::Rigidbody>();
        onGoal.Set([this] { holed_ = true; });
        Goal::OnGoal.Add(onGoal);
        w.Step(1, engine::Time::fixedDeltaTime);
    }
    ~KitStage() { Goal::OnGoal.Remove(onGoal); }

    const game::trackkit::TrackDef& track() const { return parsed.course->tracks[0]; }
    float BallRadius() const { return parsed.course->kit.ballRadius; }
    /// World point on the floor of map point [col, row] (the tile's floor height), lifted by
    /// one ball radius: where a resting ball's centre sits.
    Vec3 BallAt(float col, float row) const {
        const auto& t = track();
        const int c = static_cast<int>(std::floor(col)), r = static_cast<int>(std::floor(row));
        const float u = col - static_cast<float>(c), v = 1 - (row - static_cast<float>(r));
        const float h = game::trackkit::FloorHeight(t, parsed.course->kit, r, c, u, v);
        return t.origin + t.MapToLocal(col, row, h + BallRadius() + 0.001f, parsed.course->kit.tileSize);
    }
    Vec3 StartPosition() const { return blueprint.start.position; }

    /// Places the ball at rest at `from` and starts it at `speed` m/s along `direction`
    /// (rolling, not sliding), then runs physics steps for up to `seconds` or until it sleeps
    /// or drops in. ShootOver's `floorY(p)` gives the floor's height under a point for the lift figure.
    template <typename FloorY>
    Roll ShootOver(FloorY floorY, const Vec3& from, const Vec3& direction, float speed, float seconds = 15) {
        holed_ = false;
        body->Sleep();
        ball->transform().SetPosition(from);
        w.Step(1, engine::Time::fixedDeltaTime);
        const Vec3 d = glm::normalize(direction);
        body->SetVelocity(d * speed);
        // Spin to match: a ball rolling without slipping turns about (up x direction).
        body->SetAngularVelocity(glm::cross(Vec3(0, 1, 0), d) * (speed / BallRadius()));
        Roll roll;
        const int steps = static_cast<int>(seconds / engine::Time::fixedDeltaTime);
        for (int i = 0; i < steps; ++i) {
            w.Step(1, engine::Time::fixedDeltaTime);
            const Vec3 p = ball->transform().position();
            roll.minY = std::min(roll.minY, p.y);
            if (p.y - BallRadius() - floorY(p) > roll.maxLift) {
                roll.maxLift = p.y - BallRadius() - floorY(p);
                roll.liftAt = p;
            }
            roll.seconds = static_cast<float>(i + 1) * engine::Time::fixedDeltaTime;
            if (holed_) break;
            if (i > 5 && body->IsSleeping()) {
                roll.rested = true;
                break;
            }
        }
        roll.holed = holed_;
        roll.rest = ball->transform().position();
        return roll;
    }
    Roll Shoot(const Vec3& from, const Vec3& direction, float speed, float seconds = 15) {
        const float flat = track().origin.y;
        return ShootOver([flat](const Vec3&) { return flat; }, from, direction, speed, seconds);
    }

    engine::testing::TempDataFolder folder;
    engine::testing::TestWorld w;
    engine::PhysicsWorld& physics = w.engine().AddSystem<engine::PhysicsWorld>();
    game::trackkit::CourseResult parsed;
    game::trackkit::TrackBlueprint blueprint;
    game::CourseWorld world;
    Ball* ball = nullptr;
    engine::Rigidbody* body = nullptr;

private:
    std::filesystem::path file_;
    bool holed_ = false;
    engine::Handler<> onGoal;
};

}  // namespace kitstage
