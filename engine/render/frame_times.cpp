#include "engine/render/frame_times.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine {

double FrameTimes::Mean() const {
    if (samples_.empty()) return 0;
    return std::accumulate(samples_.begin(), samples_.end(), 0.0) / static_cast<double>(samples_.size());
}

double FrameTimes::Percentile(double p) const {
    if (samples_.empty()) return 0;
    std::vector<double> sorted = samples_;
    std::sort(sorted.begin(), sorted.end());
    const double rank = std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(sorted.size()));
    const auto index = static_cast<std::size_t>(std::max(1.0, rank)) - 1;
    return sorted[std::min(index, sorted.size() - 1)];
}

nlohmann::json FrameTimes::Summary() const {
    auto tidy = [](double ms) { return std::round(ms * 1000.0) / 1000.0; };
    return {{"frames", samples_.size()},
            {"meanMs", tidy(Mean())},
            {"medianMs", tidy(Percentile(50))},
            {"p95Ms", tidy(Percentile(95))},
            {"p99Ms", tidy(Percentile(99))},
            {"maxMs", tidy(Percentile(100))}};
}

}  // namespace engine
