#pragma once
// SlopeHint: an optional arrow on the ground beside the resting ball, pointing the way the
// ground under it falls, while the player aims (ComfortSettings "slopeHint"). Flat ground
// (less than `minimumSlope`) shows nothing. The arrow is two unlit line ribbons lying just
// above the surface found by a ray straight down through the ball.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class LineRenderer;
}
class Ball;

class SlopeHint : public engine::Component {
public:
    // [SECTION] scene values
    engine::Ref<Ball> ball;
    float minimumSlope = 0.015f;  // tangent of the incline (about 0.9 degrees) below which it is flat
    float distance = 0.14f;       // metres from the ball's centre to the arrow's tail
    float length = 0.24f;         // metres of the arrow
    engine::Color color{1, 1, 1, 0.85f};

    void Awake() override;
    void Update() override;

    bool Shown() const { return shown_; }
    /// Downhill, horizontal and unit, as last shown.
    engine::Vec3 Downhill() const { return downhill_; }

private:
    void Show(bool on);

    engine::Ref<engine::LineRenderer> shaft_, barb_;
    bool shown_ = false;
    engine::Vec3 downhill_{0, 0, 0};
};
