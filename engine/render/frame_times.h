#pragma once
// Frame-time statistics: every frame's duration, summarised as mean and percentiles.

#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class FrameTimes {
public:
    /// One frame of `milliseconds` that began `atSeconds` into the run (real time); `shown`:
    /// it put a new picture on screen (a frame preparing a scene behind the one shown does not).
    void Add(double milliseconds, double atSeconds = 0, bool shown = true) {
        samples_.push_back(milliseconds);
        starts_.push_back(atSeconds);
        shown_.push_back(shown);
    }
    std::size_t count() const { return samples_.size(); }
    double Mean() const;
    /// Nearest-rank percentile, p in 0..100; 0 without samples.
    double Percentile(double p) const;
    /// {"frames", "meanMs", "medianMs", "p95Ms", "p99Ms", "maxMs", "longestShownMs", "longest"};
    /// "longest" lists the dearest frames, dearest first, as {"at", "ms", "shown"}, so a stall
    /// can be placed against the run's other events (a scene load's start, the aim offered);
    /// "longestShownMs" is the dearest frame that showed a picture (what a player sees stall).
    nlohmann::json Summary() const;
    static constexpr std::size_t kLongestListed = 8;

private:
    std::vector<double> samples_;
    std::vector<double> starts_;
    std::vector<bool> shown_;
};

}  // namespace engine
