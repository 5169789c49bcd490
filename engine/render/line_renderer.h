#pragma once
// LineRenderer: a flat ribbon through a list of points that always faces the camera.
// Shown while the component is enabled (SetEnabled(false) hides it). A dash pattern gives
// the aiming line its dashed look. Unlit; colours are sRGB with alpha.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class LineRenderer : public Cloneable<LineRenderer> {
public:
    /// Points in world space, or in the object's local space when useWorldSpace is false.
    std::vector<Vec3> positions;
    bool useWorldSpace = false;
    float startWidth = 0.08f;  // world units at the first point
    float endWidth = 0.08f;    // ... at the last, linear in between
    Color startColor{1, 1, 1, 0.9f};
    Color endColor{1, 1, 1, 0.9f};
    /// Dashes of this length (world units) with gaps of gapLength; 0 draws a solid line.
    float dashLength = 0.0f;
    float gapLength = 0.0f;

    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPositions(std::vector<Vec3> points) { positions = std::move(points); }
    /// The points in world space.
    std::vector<Vec3> WorldPositions() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
