#pragma once
// Physics: the static face of the physics system for game code (ray casts, gravity and the
// project-wide trigger switch). Every call goes to the current engine's PhysicsWorld; with
// none installed, casts hit nothing and setters do nothing.

#include <cstdint>

#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/physics/physics_types.h"

namespace engine {

struct Physics {
    /// Casts a ray from `origin` along `direction` (need not be unit; zero hits nothing) up to
    /// `maxDistance` units (infinity is capped at 10000) against colliders whose object's
    /// layer is in `layerMask`. Never reports a collider that `origin` lies inside, nor the
    /// back faces of mesh triangles; trigger colliders count as `triggers` says (by default
    /// only when queriesHitTriggers()).
    /// Fills `hit` with the nearest hit and returns true, or returns false.
    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                        float maxDistance = math::kInfinity,
                        std::uint32_t layerMask = Layers::kDefaultRaycastMask,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = math::kInfinity,
                        std::uint32_t layerMask = Layers::kDefaultRaycastMask,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// Units / s^2; default (0, -9.81, 0).
    static Vec3 gravity();
    static void SetGravity(const Vec3& g);

    /// Whether ray casts hit trigger colliders; default true.
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
};

}  // namespace engine
