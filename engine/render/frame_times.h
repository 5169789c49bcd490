#pragma once
// Frame-time statistics: every frame's duration, summarised as mean and percentiles.

#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class FrameTimes {
public:
    void Add(double milliseconds) { samples_.push_back(milliseconds); }
    std::size_t count() const { return samples_.size(); }
    double Mean() const;
    /// Nearest-rank percentile, p in 0..100; 0 without samples.
    double Percentile(double p) const;
    /// {"frames", "meanMs", "medianMs", "p95Ms", "p99Ms", "maxMs"}.
    nlohmann::json Summary() const;

private:
    std::vector<double> samples_;
};

}  // namespace engine
