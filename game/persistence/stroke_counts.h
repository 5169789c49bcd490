#pragma once
// What a stored stroke count may be. A track ends after a handful of strokes, so a count in
// the thousands, or below zero, never came from a round: a file holding one is treated as
// undecodable rather than shown, summed or beaten.

#include <cstdint>

inline constexpr std::int32_t kMostStrokesPerTrack = 999;

inline bool PlausibleStrokeCount(std::int64_t count) { return count >= 0 && count <= kMostStrokesPerTrack; }
