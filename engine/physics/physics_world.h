#pragma once
// PhysicsWorld: the engine system that owns the Bullet world.
//
// Install it once, before any scene is built:
//     engine::PhysicsWorld& physics = engine.AddSystem<engine::PhysicsWorld>();
// The engine calls FixedStep(Time::fixedDeltaTime) for every fixed step that scaled time
// allows (time scale 0: none; 2: twice as many), after every component's FixedUpdate.
// The step length is the engine's Time::fixedDeltaTime (0.01 s); Bullet steps exactly once
// per call, with exactly that length.
//
// One step, FixedStep(dt):
//   1. sync: transforms changed since the last step are taken over as teleports (waking
//      dynamic bodies); pending forces, drag and kinematic moves are handed to Bullet
//   2. one Bullet step of dt
//   3. clamp angular velocities, put bodies that stayed slow for Rigidbody::kSleepDelay to
//      sleep, write the poses of moving dynamic bodies back to their transforms
//   4. gather trigger enter/exit and collision enter as data from the contact manifolds
//   5. raise them on every component of both objects, in a fixed order: trigger exits,
//      trigger enters, collision enters. A collider disabled or destroyed by an earlier
//      callback gets no later ones.
// Nothing of the game runs inside Bullet.

#include <cstdint>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/physics/physics_types.h"

namespace engine {

namespace physics_detail {
class WorldImpl;
}

class PhysicsWorld : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void FixedStep(float dt) override;

    /// See Physics::Raycast.
    bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance,
                 std::uint32_t layerMask,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    Vec3 gravity() const;
    void SetGravity(const Vec3& g);
    bool queriesHitTriggers() const;
    void SetQueriesHitTriggers(bool hit);

    /// Physics steps taken so far.
    std::uint64_t stepCount() const;

    physics_detail::WorldImpl& impl() { return *impl_; }

private:
    std::unique_ptr<physics_detail::WorldImpl> impl_;
};

}  // namespace engine
