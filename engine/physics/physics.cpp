/*
 * Forwards static physics calls to the current engine's PhysicsWorld, looked up afresh on each
 * call so no pointer outlives a change of engine. It also resolves a ray hit's body and transform
 * through the collider it names.
 */
#include "engine/physics/physics.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {
namespace {

PhysicsWorld* CurrentWorld() { return Engine::Exists() ? Engine::Current().GetSystem<PhysicsWorld>() : nullptr; }

}  // namespace

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = CurrentWorld();
    // The world writes `hit` only once it has found something, so a miss leaves the caller's
    // struct as it was.
    return w && w->Raycast(origin, direction, &hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, std::uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    PhysicsWorld* w = CurrentWorld();
    return w && w->Raycast(origin, direction, nullptr, maxDistance, layerMask, triggers);
}

Vec3 Physics::gravity() {
    PhysicsWorld* w = CurrentWorld();
    return w ? w->gravity() : Vec3(0.0f, -9.81f, 0.0f);
}

void Physics::SetGravity(const Vec3& g) {
    // Without a world the value is dropped, not kept for one added later.
    if (PhysicsWorld* w = CurrentWorld()) w->SetGravity(g);
}

bool Physics::queriesHitTriggers() {
    PhysicsWorld* w = CurrentWorld();
    return w ? w->queriesHitTriggers() : true;
}

void Physics::SetQueriesHitTriggers(bool hit) {
    if (PhysicsWorld* w = CurrentWorld()) w->SetQueriesHitTriggers(hit);
}

// Looked up at call time, so a Rigidbody disabled since the cast gives null.
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

}  // namespace engine
