#pragma once
// ClearApproach: a level place `distance` from a cup from which a ball rolls straight in
// along the floor: the floor is there all the way, at the cup's height, and no wall or prop
// stands in the way. Asks the physics world as it is now, so only the track whose colliders
// are on counts. Tries the directions round the cup in steps of 15 degrees; gives the ball's
// centre (resting on the floor).

#include <cmath>
#include <optional>

#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

namespace engine::testing {

inline std::optional<Vec3> ClearApproach(const Vec3& holeCenter, float holeRadius, float ballRadius, float distance) {
    const int playArea = Layers::NameToLayer("PlayArea");
    for (int step = 0; step < 24; ++step) {
        const float a = static_cast<float>(step) * math::kPi / 12.0f;
        const Vec3 out(std::sin(a), 0, std::cos(a));
        bool clear = true;
        for (float d = holeRadius + ballRadius; d <= distance && clear; d += 0.05f) {
            const Vec3 at = holeCenter + out * d;
            RaycastHit down;
            clear = Physics::Raycast(at + Vec3(0, 1, 0), Vec3(0, -1, 0), down, 2.0f, Layers::kDefaultRaycastMask,
                                     QueryTriggerInteraction::Ignore) &&
                    down.collider->gameObject().layer() == playArea && std::abs(down.point.y - holeCenter.y) < 0.001f;
        }
        const Vec3 from = holeCenter + out * distance + Vec3(0, ballRadius, 0);
        for (float side : {-0.6f * ballRadius, 0.0f, 0.6f * ballRadius}) {
            const Vec3 across = Vec3(out.z, 0, -out.x) * side;
            clear = clear && !Physics::Raycast(from + across, -out, distance, Layers::kDefaultRaycastMask,
                                               QueryTriggerInteraction::Ignore);
        }
        if (clear) return from;
    }
    return std::nullopt;
}

}  // namespace engine::testing
