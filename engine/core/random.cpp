#include "engine/core/random.h"

#include <random>

namespace engine {
namespace {
std::mt19937_64& Engine() {
    static std::mt19937_64 rng(0x6D696E69676F6C66ull);
    return rng;
}
}  // namespace

void Random::InitState(std::uint64_t seed) { Engine().seed(seed); }

float Random::Value() {
    // 24 random bits give every float step in [0, 1] the same chance, 1 included.
    return static_cast<float>(Engine()() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(Engine());
}

}  // namespace engine
