#pragma once
// Player-like rounds: the trackbot's planner picks each shot as it always does, then the
// shot is taken with a player's hand: the aim off by a normal error of sigma degrees, the
// strength off by a normal error of a fraction of itself. The rounds are played in the
// planner's own physics world (the track built the same way), which makes many of them
// cheap. Each round has a fresh world of its track alone and its errors from a seeded
// generator, one stream per (track, round): a round's strokes depend on nothing but its
// track, the seed and its number, so a run of one track gives the same figures as that
// track in a run of the whole course, and the round without errors is the same however
// many rounds come before it.

#include <functional>
#include <vector>

#include "game/scenes/track_kit/course_data.h"
#include "tools/trackbot/shot_planner.h"

namespace trackbot {

struct PlayerSettings {
    int rounds = 25;
    unsigned seed = 1;
    float aimSigmaDegrees = 2.0f;
    float strengthSigma = 0.05f;  // as a fraction of the planned strength
    int maxStrokes = 7;           // the course's stroke limit: a round stops there
};

struct TrackFigures {
    int track = 0;                // counting from 0
    int par = 0;                  // as the course file has it
    std::vector<int> strokes;     // one per round, sorted
    double median = 0;
    double spread = 0;            // interquartile range of the strokes
    int perfect = 0;              // strokes of one round without errors
};

/// Plays `settings.rounds` noisy rounds and one perfect round of each track in [first, last];
/// `done` (when given) hears of each track as soon as it is played.
std::vector<TrackFigures> PlayRounds(const game::trackkit::CourseDef& course, const ShotPlanner& planner, int first,
                                     int last, const PlayerSettings& settings,
                                     const std::function<void(const TrackFigures&)>& done = {});

/// Median and interquartile range of sorted values (linear between ranks).
double Median(const std::vector<int>& sorted);
double InterquartileRange(const std::vector<int>& sorted);

}  // namespace trackbot
