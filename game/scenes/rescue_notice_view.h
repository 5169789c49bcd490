#pragma once
// The notice a course shows when it had to put the ball back (see BallRescue): its own root
// canvas above the course interface, a pill at the top of the screen that never takes a
// touch. Starts inactive.

namespace engine {
class Object;
}

namespace scenes {

inline constexpr const char* kRescueNoticeText = "Ball put back, no stroke counted";

/// Builds it in the scene being built and returns the pill. Call inside the scene's builder.
engine::Object* BuildRescueNotice();

}  // namespace scenes
