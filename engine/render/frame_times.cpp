/*
 * Summarises recorded frame durations. Durations, start times and shown flags lie in parallel
 * vectors that grow together, so one index names the same frame in all three. The statistics are
 * worked out anew on each call and leave the recorded order untouched.
 */
#include "engine/render/frame_times.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine {

double FrameTimes::Mean() const {
    if (samples_.empty()) return 0;
    // The 0.0 makes the sum a double; an integer 0 would truncate at each addition.
    return std::accumulate(samples_.begin(), samples_.end(), 0.0) / static_cast<double>(samples_.size());
}

double FrameTimes::Percentile(double p) const {
    if (samples_.empty()) return 0;
    std::vector<double> sorted = samples_;
    std::sort(sorted.begin(), sorted.end());
    const double rank = std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(sorted.size()));
    // With 10 samples, p = 95 gives rank 10 and index 9, the largest. Rank is raised to at least 1
    // because p = 0 would otherwise wrap the unsigned index.
    const auto index = static_cast<std::size_t>(std::max(1.0, rank)) - 1;
    return sorted[std::min(index, sorted.size() - 1)];
}

nlohmann::json FrameTimes::Summary() const {
    auto tidy = [](double ms) { return std::round(ms * 1000.0) / 1000.0; };
    std::vector<std::size_t> order(samples_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    const std::size_t listed = std::min(kLongestListed, order.size());
    // Sorts indices rather than durations, so each listed frame keeps its start time and flag.
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(listed), order.end(),
                      [this](std::size_t a, std::size_t b) { return samples_[a] > samples_[b]; });
    nlohmann::json longest = nlohmann::json::array();
    for (std::size_t i = 0; i < listed; ++i)
        longest.push_back({{"at", tidy(starts_[order[i]])}, {"ms", tidy(samples_[order[i]])}, {"shown", shown_[order[i]]}});
    double longestShown = 0;
    for (std::size_t i = 0; i < samples_.size(); ++i)
        if (shown_[i]) longestShown = std::max(longestShown, samples_[i]);
    return {{"frames", samples_.size()},
            {"meanMs", tidy(Mean())},
            {"medianMs", tidy(Percentile(50))},
            {"p95Ms", tidy(Percentile(95))},
            {"p99Ms", tidy(Percentile(99))},
            {"maxMs", tidy(Percentile(100))},
            {"longestShownMs", tidy(longestShown)},
            {"longest", longest}};
}

}  // namespace engine
