#pragma once
// Game time, written by the engine once per frame and read by everyone.
//
// time, deltaTime: scaled game seconds (timeScale 0 freezes them, 2 doubles them).
// unscaledDeltaTime, realtimeSinceStartup: real seconds, whatever the time scale.
// fixedDeltaTime: the physics step in scaled seconds; time scale 2 means twice the steps
// per frame, 0 none. Frame deltas are clamped to maximumDeltaTime, so a long stall is not
// replayed as hundreds of physics steps.

#include <cstdint>

namespace engine {

struct Time {
    static inline float time = 0;
    static inline float deltaTime = 0;
    static inline float unscaledTime = 0;
    static inline float unscaledDeltaTime = 0;
    static inline double realtimeSinceStartup = 0;
    static inline float timeScale = 1;
    static inline float fixedDeltaTime = 1.0f / 100.0f;
    static inline float maximumDeltaTime = 0.1f;
    static inline std::uint64_t frameCount = 0;
    /// True while FixedUpdate and the physics step run.
    static inline bool inFixedTimeStep = false;

    static void Reset() {
        time = deltaTime = unscaledTime = unscaledDeltaTime = 0;
        realtimeSinceStartup = 0;
        timeScale = 1;
        fixedDeltaTime = 1.0f / 100.0f;
        maximumDeltaTime = 0.1f;
        frameCount = 0;
        inFixedTimeStep = false;
    }
};

}  // namespace engine
