#include "tools/trackbot/player_rounds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>

#include "engine/core/math.h"

namespace trackbot {
namespace {

using engine::Vec3;

double Quantile(const std::vector<int>& sorted, double q) {
    if (sorted.empty()) return 0;
    const double at = q * static_cast<double>(sorted.size() - 1);
    const auto lo = static_cast<std::size_t>(std::floor(at));
    const std::size_t hi = std::min(lo + 1, sorted.size() - 1);
    return sorted[lo] + (at - static_cast<double>(lo)) * (sorted[hi] - sorted[lo]);
}

Vec3 Turned(const Vec3& dir, float degrees) {
    const float a = degrees * engine::math::kDeg2Rad, c = std::cos(a), s = std::sin(a);
    // A positive yaw about up turns forward towards right.
    return {dir.x * c + dir.z * s, dir.y, -dir.x * s + dir.z * c};
}

// One round of a track in a fresh world of its own; `rng` null plays it without errors.
// Every round's first shot is taken from the same start in the same fresh world, so that
// plan is made once (`fromStart`); later shots meet the obstacles where the shots before
// left them. A shot is planned and taken with the obstacles in the same place, as a player
// who waits for the right moment would.
int PlayRound(const ShotPlanner& planner, int track, const PlayerSettings& settings, std::mt19937* rng,
              std::optional<Shot>& fromStart) {
    PlanningWorld world(planner.courseFile(), track);
    std::normal_distribution<float> aim(0.0f, settings.aimSigmaDegrees);
    std::normal_distribution<float> strength(0.0f, settings.strengthSigma);
    Vec3 ball = planner.StartOf(track);
    int strokes = 0;
    while (strokes < settings.maxStrokes) {
        const ObstaclePoses poses = world.Poses();
        if (strokes == 0 && !fromStart) fromStart = planner.Plan(ball, world, poses);
        Shot shot = strokes == 0 ? *fromStart : planner.Plan(ball, world, poses);
        if (rng) {
            shot.direction = Turned(shot.direction, aim(*rng));
            shot.strength = std::clamp(shot.strength * (1.0f + strength(*rng)), 0.01f, 1.0f);
        }
        const Outcome o = world.Shoot(ball, shot.direction, shot.strength, poses, shot.wait);
        ++strokes;
        if (std::getenv("TRACKBOT_TRACE"))
            std::fprintf(stderr, "  %s shot %d from (%.2f %.2f) yaw %.1f strength %.3f: %s (%.2f %.2f %.2f)\n",
                         rng ? "noisy" : "perfect", strokes, ball.x, ball.z,
                         std::atan2(shot.direction.x, shot.direction.z) * engine::math::kRad2Deg, shot.strength,
                         o.holed ? "holed" : (o.onPlayArea ? "rests" : "OFF"), o.rest.x, o.rest.y, o.rest.z);
        if (o.holed) break;
        // Off the play area the game puts the ball back at the start, the stroke counted.
        ball = o.onPlayArea ? o.rest : planner.StartOf(track);
    }
    return strokes;
}

}  // namespace

double Median(const std::vector<int>& sorted) { return Quantile(sorted, 0.5); }
double InterquartileRange(const std::vector<int>& sorted) { return Quantile(sorted, 0.75) - Quantile(sorted, 0.25); }

std::vector<TrackFigures> PlayRounds(const game::trackkit::CourseDef& course, const ShotPlanner& planner, int first,
                                     int last, const PlayerSettings& settings,
                                     const std::function<void(const TrackFigures&)>& done) {
    std::vector<TrackFigures> out;
    for (int track = first; track <= last; ++track) {
        TrackFigures f;
        std::optional<Shot> fromStart;
        f.track = track;
        f.par = course.tracks[static_cast<std::size_t>(track)].par;
        for (int round = 0; round < settings.rounds; ++round) {
            std::seed_seq seq{settings.seed, static_cast<unsigned>(track), static_cast<unsigned>(round)};
            std::mt19937 rng(seq);
            f.strokes.push_back(PlayRound(planner, track, settings, &rng, fromStart));
        }
        std::sort(f.strokes.begin(), f.strokes.end());
        f.median = Median(f.strokes);
        f.spread = InterquartileRange(f.strokes);
        f.perfect = PlayRound(planner, track, settings, nullptr, fromStart);
        if (done) done(f);
        out.push_back(std::move(f));
    }
    return out;
}

}  // namespace trackbot
