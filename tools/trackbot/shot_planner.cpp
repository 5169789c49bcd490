#include "tools/trackbot/shot_planner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <optional>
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
#include "game/scenery/sliding.h"
#include "game/scenery/turn_and_pause.h"
#include "game/scenes/course_world.h"

namespace kit = game::trackkit;
using engine::Vec3;

namespace trackbot {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// What a shot that leaves the play area counts as, in fairway metres left, when shots are
// weighed by their neighbours: longer than the walk round most tracks, but finite.
constexpr float kOffPlayArea = 10.0f;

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
            // A jump ramp leads over its gap to its landing (the search runs back from the
            // hole, so the ramp is reached from the landing).
            for (int rr = 0; rr < def.rows; ++rr)
                for (int cc = 0; cc < def.cols; ++cc) {
                    int lr = 0, lc = 0;
                    if (!def.JumpLanding(rr, cc, lr, lc) || lr != r || lc != c) continue;
                    const int j = rr * def.cols + cc;
                    const float nd = d + course.kit.tileSize * static_cast<float>(std::abs(lr - rr) + std::abs(lc - cc));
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

namespace {

// A track's moving obstacles, in the order its builder made them (the same in the game's
// world and in a planning world).
struct Obstacles {
    std::vector<Rotating*> turning;
    std::vector<Sliding*> sliding;
    std::vector<TurnAndPause*> tables;

    explicit Obstacles(const engine::Object& track) {
        for (Rotating* r : track.GetComponentsInChildren<Rotating>())
            if (r->physicsRotation) turning.push_back(r);
        sliding = track.GetComponentsInChildren<Sliding>();
        tables = track.GetComponentsInChildren<TurnAndPause>();
    }
    ObstaclePoses Poses() const {
        ObstaclePoses poses;
        for (const Rotating* r : turning) poses.turning.push_back(r->transform().rotation());
        for (const Sliding* s : sliding) poses.sliding.push_back(s->Elapsed());
        for (const TurnAndPause* t : tables) poses.turntables.push_back(t->Elapsed());
        return poses;
    }
};

}  // namespace

ObstaclePoses ObstaclePoses::Of(const engine::Object& track) { return Obstacles(track).Poses(); }

struct PlanningWorld::Impl {
    engine::Engine engine;
    game::CourseWorld world;
    Ball* ball = nullptr;
    engine::Rigidbody* body = nullptr;
    // The track's moving obstacles, found once rather than for each of the thousands of trials.
    std::optional<Obstacles> obstacles;
    int track = -1;
    bool holed = false;
    engine::Handler<> onGoal{[this] { holed = true; }};
};

PlanningWorld::PlanningWorld(const std::filesystem::path& courseFile, int track) : impl_(std::make_unique<Impl>()) {
    engine::Log::SetEchoToStderr(false);
    engine::Engine& engine = impl_->engine;
    engine.AddSystem<engine::PhysicsWorld>();
    engine.CreateEmptyScene("Planning");
    engine.BeginAwakeBatch();
    game::CourseWorldSettings settings;
    settings.onlyTrack = track;
    impl_->world = game::BuildCourseWorld(courseFile, settings);
    engine.EndAwakeBatch();
    impl_->ball = impl_->world.ball.Get();
    impl_->body = impl_->ball->gameObject().GetComponent<engine::Rigidbody>();
    impl_->track = track;
    if (!impl_->world.tracks.empty()) {
        Track& built = *impl_->world.tracks.front();
        built.EnableCollisions();
        impl_->obstacles.emplace(built.gameObject());
    } else {
        impl_->obstacles.emplace(impl_->ball->gameObject());  // no such track: nothing moves
    }
    engine.Frame(0.02f);
    Goal::OnGoal.Add(impl_->onGoal);
}

PlanningWorld::~PlanningWorld() { Goal::OnGoal.Remove(impl_->onGoal); }

int PlanningWorld::track() const { return impl_->track; }

ObstaclePoses PlanningWorld::Poses() const { return impl_->obstacles->Poses(); }

Outcome PlanningWorld::Shoot(const Vec3& from, const Vec3& dir, float strength, const ObstaclePoses& obstacles,
                             float wait) {
    Impl& w = *impl_;
    w.holed = false;
    w.body->Sleep();
    w.ball->transform().SetPosition(from);
    // The obstacles are put in place by a teleport in the step of the push (or the first
    // step of the wait); their own move in that step would start from where they stood
    // before, so they sit it out.
    const std::vector<Rotating*>& turning = w.obstacles->turning;
    const std::vector<Sliding*>& sliding = w.obstacles->sliding;
    const std::vector<TurnAndPause*>& tables = w.obstacles->tables;
    if (obstacles.turning.size() == turning.size())
        for (std::size_t i = 0; i < turning.size(); ++i) {
            turning[i]->transform().SetRotation(obstacles.turning[i]);
            turning[i]->SetEnabled(false);
        }
    if (obstacles.sliding.size() == sliding.size())
        for (std::size_t i = 0; i < sliding.size(); ++i) {
            sliding[i]->SetElapsed(obstacles.sliding[i]);
            sliding[i]->SetEnabled(false);
        }
    if (obstacles.turntables.size() == tables.size())
        for (std::size_t i = 0; i < tables.size(); ++i) {
            tables[i]->SetElapsed(obstacles.turntables[i]);
            tables[i]->SetEnabled(false);
        }
    auto resume = [&] {
        for (Rotating* r : turning) r->SetEnabled(true);
        for (Sliding* s : sliding) s->SetEnabled(true);
        for (TurnAndPause* t : tables) t->SetEnabled(true);
    };
    if (wait > 0) {
        w.engine.Frame(0.01f);  // the poses taken over, the ball put down
        resume();
        // The obstacles held still for that step; the wait makes up for it.
        for (float t = 0.01f; t < wait; t += 0.01f) w.engine.Frame(0.01f);
        if (!w.body->IsSleeping()) {
            Outcome moving;
            moving.onPlayArea = false;
            moving.rest = Vec3(0, -1e6f, 0);  // no shot: worth nothing to the planner
            return moving;
        }
    }
    w.body->AddForce(dir * strength * w.ball->MaxStrength(), engine::ForceMode::Force);
    w.engine.Frame(0.01f);  // one step: the push
    resume();
    bool fell = false;
    for (int frame = 0; frame < 150 && !w.holed; ++frame) {  // up to 15 s
        w.engine.Frame(0.1f);
        if (w.body->IsSleeping()) break;
        if (w.ball->transform().position().y < from.y - 2.0f) {
            fell = true;
            break;
        }
    }
    Outcome out;
    out.holed = w.holed;
    out.rest = w.ball->transform().position();
    out.onPlayArea = !fell && (w.holed || w.ball->OnPlayArea());
    return out;
}

std::vector<float> PlanningWorld::Waits(const ObstaclePoses& obstacles) const {
    std::vector<float> waits{0};
    const std::vector<TurnAndPause*>& tables = impl_->obstacles->tables;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        const TurnSchedule& s = tables[i]->schedule;
        const float now = i < obstacles.turntables.size() ? obstacles.turntables[i] : tables[i]->Elapsed();
        const float cycle = s.Cycle();
        // Into the pause far enough for a carried ball to have settled and been offered its shot.
        const float settle = std::min(0.8f, 0.8f * s.pause);
        const float into = now - std::floor(now / cycle) * cycle;
        float next = into < s.pause ? 0 : cycle - into;  // the next rest begins
        for (int k = 0; k < 4; ++k, next += cycle) {
            const float at = next + settle;
            if (at > 0.05f && at < 20.0f) waits.push_back(at);
        }
    }
    return waits;
}

Vec3 ShotPlanner::StartOf(int track) const { return fields_[static_cast<std::size_t>(track)].blueprint.start.position; }

Shot ShotPlanner::Plan(int track, const Vec3& ballPosition, const ObstaclePoses& obstacles) const {
    PlanningWorld world(courseFile_, track);
    return Plan(ballPosition, world, obstacles);
}

Shot ShotPlanner::Plan(const Vec3& ballPosition, PlanningWorld& world, const ObstaclePoses& obstacles) const {
    const int track = world.track();
    float wait = 0;
    auto trial = [&](const Vec3& dir, float strength) {
        const Outcome o = world.Shoot(ballPosition, dir, strength, obstacles, wait);
        return Trial{o.holed, o.rest};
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
        if (better) best = {dirAt(yaw), strength, wait, t.holed, left};
        return t.holed ? -1.0f : left;
    };
    // Coarse: every 10 degrees (towards the hole first), seven strengths; on a track with a
    // turntable, now and in each of its next rests.
    for (const float w : world.Waits(obstacles)) {
        wait = w;
        for (int a = 0; a < 36 && !best.holes; ++a) {
            const float yaw = baseYaw + static_cast<float>((a % 2 ? 1 : -1) * ((a + 1) / 2) * 10);
            for (float s : {0.12f, 0.2f, 0.3f, 0.42f, 0.56f, 0.75f, 1.0f}) consider(yaw, s);
        }
        if (best.holes) break;
    }
    wait = best.wait;
    // Fine: around the best coarse shot.
    const float coarseYaw = std::atan2(best.direction.x, best.direction.z) * engine::math::kRad2Deg;
    const float coarseStrength = best.strength;
    constexpr int kYawSteps = 6, kStrengthSteps = 4;
    constexpr int kCols = 2 * kStrengthSteps + 1;
    auto fineYaw = [&](int da) { return coarseYaw + static_cast<float>(da) * 1.5f; };
    auto fineStrength = [&](int ds) {
        return std::clamp(coarseStrength + static_cast<float>(ds) * 0.02f, 0.05f, 1.0f);
    };
    bool holes[2 * kYawSteps + 1][kCols] = {};
    float left[2 * kYawSteps + 1][kCols] = {};  // fairway left after each miss
    for (int da = -kYawSteps; da <= kYawSteps; ++da)
        for (int ds = -kStrengthSteps; ds <= kStrengthSteps; ++ds) {
            const float l = consider(fineYaw(da), fineStrength(ds));
            holes[da + kYawSteps][ds + kStrengthSteps] = l < 0;
            left[da + kYawSteps][ds + kStrengthSteps] = l < 0 ? 0.0f : l;
        }
    if (!best.holes) {
        // No shot drops: a player lays up where a hand a little off still leaves a short
        // putt, not on the one line that ends nearest and whose neighbours run away. Of the
        // misses, the one with the least left on average round it (off the play area counts
        // as a long way).
        float safest = kInfinity;
        for (int da = -kYawSteps; da <= kYawSteps; ++da)
            for (int ds = -kStrengthSteps; ds <= kStrengthSteps; ++ds) {
                const float here = left[da + kYawSteps][ds + kStrengthSteps];
                if (!std::isfinite(here)) continue;
                float sum = 0;
                int n = 0;
                for (int y = std::max(-kYawSteps, da - 1); y <= std::min(kYawSteps, da + 1); ++y)
                    for (int s = std::max(-kStrengthSteps, ds - 1); s <= std::min(kStrengthSteps, ds + 1); ++s, ++n) {
                        const float l = left[y + kYawSteps][s + kStrengthSteps];
                        sum += std::isfinite(l) ? l : kOffPlayArea;
                    }
                if (sum / static_cast<float>(n) < safest) {
                    safest = sum / static_cast<float>(n);
                    best = {dirAt(fineYaw(da)), fineStrength(ds), wait, false, here};
                }
            }
        return best;
    }

    // A player putts firmly enough to drop in even a little short of the planned strength:
    // of the holing shots, take the one with the most holing shots around it, not the
    // gentlest, which a hand that is a little weak leaves on the lip.
    int bestScore = -1;
    for (int da = -kYawSteps; da <= kYawSteps; ++da)
        for (int ds = -kStrengthSteps; ds <= kStrengthSteps; ++ds) {
            if (!holes[da + kYawSteps][ds + kStrengthSteps]) continue;
            int score = 0;
            for (int y = std::max(-kYawSteps, da - 1); y <= std::min(kYawSteps, da + 1); ++y)
                for (int s = std::max(-kStrengthSteps, ds - 2); s <= std::min(kStrengthSteps, ds + 2); ++s)
                    score += holes[y + kYawSteps][s + kStrengthSteps] ? 1 : 0;
            if (score > bestScore) {
                bestScore = score;
                best = {dirAt(fineYaw(da)), fineStrength(ds), wait, true, 0};
            }
        }
    return best;
}

}  // namespace trackbot
