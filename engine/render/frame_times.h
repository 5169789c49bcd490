#pragma once
// Frame-time statistics: every frame's duration, summarised as mean and percentiles.

#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class FrameTimes {
public:
    /// One frame of `milliseconds` that began `atSeconds` into the run (real time).
    void Add(double milliseconds, double atSeconds = 0) {
        samples_.push_back(milliseconds);
        starts_.push_back(atSeconds);
    }
    std::size_t count() const { return samples_.size(); }
    double Mean() const;
    /// Nearest-rank percentile, p in 0..100; 0 without samples.
    double Percentile(double p) const;
    /// {"frames", "meanMs", "medianMs", "p95Ms", "p99Ms", "maxMs", "longest"}; "longest"
    /// lists the dearest frames, dearest first, as {"at", "ms"}, so a stall can be placed
    /// against the run's other events (a scene load's start, the aim offered).
    nlohmann::json Summary() const;
    static constexpr std::size_t kLongestListed = 8;

private:
    std::vector<double> samples_;
    std::vector<double> starts_;
};

}  // namespace engine
