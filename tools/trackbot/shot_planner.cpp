#include "tools/trackbot/shot_planner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <queue>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "game/ball/ball.h"
#include "game/course/goal.h"
#include "game/course/track.h"
#include "game/scenery/rotating.h"
#include "game/scenes/course_world.h"

namespace kit = game::trackkit;
using engine::Vec3;

namespace trackbot {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// One trial: the ball placed at rest, pushed once, and watched until it rests, drops in,
// falls off, or runs out of time.
struct Trial {
    bool holed = false;
    Vec3 rest{0, 0, 0};
};

}  // namespace

ShotPlanner::ShotPlanner(std::filesystem::path courseFile, const kit::CourseDef& course)
    : courseFile_(std::move(courseFile)) {
    for (int t = 0; t < static_cast<int>(course.tracks.size()); ++t) {
        const kit::TrackDef& def = course.tracks[static_cast<std::size_t>(t)];
        TrackField f;
        f.blueprint = kit::BuildTrackBlueprint(course, t);
        f.rows = def.rows;
        f.cols = def.cols;
        const std::size_t n = static_cast<std::size_t>(def.rows * def.cols);
        f.distance.assign(n, -1.0f);
        f.centre.resize(n);
        int holeRow = 0, holeCol = 0;
        def.Find(kit::TileKind::Hole, holeRow, holeCol);
        for (int r = 0; r < def.rows; ++r)
            for (int c = 0; c < def.cols; ++c)
                f.centre[static_cast<std::size_t>(r * def.cols + c)] =
                    def.origin + def.MapToLocal(static_cast<float>(c) + 0.5f, static_cast<float>(r) + 0.5f, 0,
                                                course.kit.tileSize);
        // Dijkstra over playable tiles; diagonal steps only where both sides are open.
        using Item = std::pair<float, int>;
        std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
        std::vector<float> best(n, kInfinity);
        const int hole = holeRow * def.cols + holeCol;
        best[static_cast<std::size_t>(hole)] = 0;
        open.push({0.0f, hole});
        while (!open.empty()) {
            auto [d, i] = open.top();
            open.pop();
            if (d > best[static_cast<std::size_t>(i)]) continue;
            const int r = i / def.cols, c = i % def.cols;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    if (!dr && !dc) continue;
                    if (!def.PlayableAt(r + dr, c + dc)) continue;
                    if (dr && dc && (!def.PlayableAt(r + dr, c) || !def.PlayableAt(r, c + dc))) continue;
                    const int j = (r + dr) * def.cols + (c + dc);
                    const float nd = d + course.kit.tileSize * ((dr && dc) ? 1.4142f : 1.0f);
                    if (nd < best[static_cast<std::size_t>(j)]) {
                        best[static_cast<std::size_t>(j)] = nd;
                        open.push({nd, j});
                    }
                }
        }
        for (std::size_t i = 0; i < n; ++i) f.distance[i] = std::isfinite(best[i]) ? best[i] : -1.0f;
        f.centre[static_cast<std::size_t>(hole)] = f.blueprint.holeCenter;
        fields_.push_back(std::move(f));
    }
}

float ShotPlanner::Remaining(int track, const Vec3& p) const {
    const TrackField& f = fields_[static_cast<std::size_t>(track)];
    if (p.y < f.blueprint.holeCenter.y - 0.5f) return kInfinity;  // fell off
    float best = kInfinity;
    for (std::size_t i = 0; i < f.distance.size(); ++i) {
        if (f.distance[i] < 0) continue;
        const Vec3 d = p - f.centre[i];
        const float flat = std::sqrt(d.x * d.x + d.z * d.z);
        if (flat > 1.1f) continue;  // only the tiles around the point vouch for it
        best = std::min(best, flat + f.distance[i]);
    }
    return best;
}

Shot ShotPlanner::Plan(int track, const Vec3& ballPosition, const std::vector<engine::Quat>& obstacles) const {
    engine::Log::SetEchoToStderr(false);
    engine::Engine engine;
    engine.AddSystem<engine::PhysicsWorld>();
    engine.CreateEmptyScene("Planning");
    game::CourseWorld world;
    engine.BeginAwakeBatch();
    world = game::BuildCourseWorld(courseFile_);
    engine.EndAwakeBatch();
    if (track < static_cast<int>(world.tracks.size())) world.tracks[static_cast<std::size_t>(track)]->EnableCollisions();
    Ball* ball = world.ball.Get();
    auto* body = ball->gameObject().GetComponent<engine::Rigidbody>();
    engine.Frame(0.02f);

    std::vector<Rotating*> turning;
    for (Rotating* r : engine::Object::FindObjectsOfType<Rotating>())
        if (r->physicsRotation) turning.push_back(r);
    const bool obstaclesKnown = obstacles.size() == turning.size();

    bool holed = false;
    engine::Handler<> onGoal([&] { holed = true; });
    Goal::OnGoal.Add(onGoal);

    auto trial = [&](const Vec3& dir, float strength) {
        holed = false;
        body->Sleep();
        ball->transform().SetPosition(ballPosition);
        // The obstacles are put in place by a teleport in the step of the push; their own
        // turn in that step would start from where they stood before, so they sit it out.
        for (std::size_t i = 0; obstaclesKnown && i < turning.size(); ++i) {
            turning[i]->transform().SetRotation(obstacles[i]);
            turning[i]->SetEnabled(false);
        }
        body->AddForce(dir * strength * ball->MaxStrength(), engine::ForceMode::Force);
        Trial out;
        engine.Frame(0.01f);  // one step: the push
        for (Rotating* r : turning) r->SetEnabled(true);
        for (int frame = 0; frame < 150 && !holed; ++frame) {  // up to 15 s
            engine.Frame(0.1f);
            if (body->IsSleeping()) break;
            if (ball->transform().position().y < ballPosition.y - 2.0f) break;
        }
        out.holed = holed;
        out.rest = ball->transform().position();
        return out;
    };

    const Vec3 toHole = fields_[static_cast<std::size_t>(track)].blueprint.holeCenter - ballPosition;
    const float baseYaw = std::atan2(toHole.x, toHole.z) * engine::math::kRad2Deg;
    auto dirAt = [](float yaw) {
        return Vec3(std::sin(yaw * engine::math::kDeg2Rad), 0, std::cos(yaw * engine::math::kDeg2Rad));
    };

    Shot best;
    best.remaining = kInfinity;
    const bool verbose = std::getenv("TRACKBOT_VERBOSE") != nullptr;
    auto consider = [&](float yaw, float strength) {
        const auto t0 = std::chrono::steady_clock::now();
        const Trial t = trial(dirAt(yaw), strength);
        if (verbose)
            std::fprintf(stderr, "  trial yaw %.1f strength %.2f: %s at (%.2f, %.2f, %.2f), %.1f ms\n", yaw, strength,
                         t.holed ? "holed" : "rests", t.rest.x, t.rest.y, t.rest.z,
                         std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        const float left = t.holed ? 0.0f : Remaining(track, t.rest);
        const bool better = (t.holed && !best.holes) ||
                            (t.holed == best.holes && (t.holed ? strength < best.strength : left < best.remaining));
        if (better) best = {dirAt(yaw), strength, t.holed, left};
    };
    // Coarse: every 10 degrees (towards the hole first), seven strengths.
    for (int a = 0; a < 36 && !best.holes; ++a) {
        const float yaw = baseYaw + static_cast<float>((a % 2 ? 1 : -1) * ((a + 1) / 2) * 10);
        for (float s : {0.12f, 0.2f, 0.3f, 0.42f, 0.56f, 0.75f, 1.0f}) consider(yaw, s);
    }
    // Fine: around the best coarse shot.
    const float coarseYaw = std::atan2(best.direction.x, best.direction.z) * engine::math::kRad2Deg;
    const float coarseStrength = best.strength;
    for (int da = -6; da <= 6; ++da)
        for (int ds = -4; ds <= 4; ++ds)
            consider(coarseYaw + static_cast<float>(da) * 1.5f,
                     std::clamp(coarseStrength + static_cast<float>(ds) * 0.02f, 0.05f, 1.0f));

    Goal::OnGoal.Remove(onGoal);
    return best;
}

}  // namespace trackbot
