#pragma once
// TrailRenderer: a fading ribbon behind its moving object. The renderer samples the
// object's world position once per frame, after the game's updates (also headless): a new
// point when the object has moved at least minVertexDistance from the last one; points
// older than `time` seconds of scaled game time drop off the tail. Clear() empties it, so
// a teleport leaves no streak between the old and the new place.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class TrailRenderer : public Cloneable<TrailRenderer> {
public:
    float time = 0.4f;               // seconds a point lives
    float minVertexDistance = 0.05f; // world units between points
    float startWidth = 0.1f;         // at the head (the object)
    float endWidth = 0.0f;           // at the tail
    Color startColor{1, 1, 1, 0.7f};
    Color endColor{1, 1, 1, 0.0f};
    bool emitting = true;            // false: no new points, the old ones still fade

    void Clear() { points_.clear(); }
    int positionCount() const { return static_cast<int>(points_.size()); }
    Vec3 GetPosition(int index) const { return points_.at(static_cast<std::size_t>(index)).position; }

    struct Point {
        Vec3 position;
        double born;  // scaled game time
    };
    /// Oldest first.
    const std::vector<Point>& points() const { return points_; }
    /// Adds the current position and drops expired points (the renderer calls this).
    void Sample(double now);

    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<Point> points_;
};

}  // namespace engine
