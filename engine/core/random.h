#pragma once
// A seedable uniform random source shared by the game (main thread only).

#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(std::uint64_t seed);
    /// Uniform in [0, 1].
    static float Value();
    /// Uniform in [min, max].
    static float Range(float min, float max);
    /// Uniform integer in [min, max) (min when max <= min).
    static int Range(int min, int max);
};

}  // namespace engine
