#pragma once
// Plain value types of the physics module: force modes, surface materials, contacts,
// collisions and ray hits. Units: world units (1 unit = 1 metre), seconds, kilograms.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Collider;
class Rigidbody;
class Object;
class Transform;

/// How Rigidbody::AddForce interprets its vector. All four take effect at the next physics
/// step, with step length dt and body mass m:
///   Force           velocity += v * dt / m   (continuous force, mass * units / s^2)
///   Acceleration    velocity += v * dt       (ignores mass, units / s^2)
///   Impulse         velocity += v / m        (mass * units / s)
///   VelocityChange  velocity += v            (ignores mass, units / s)
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

/// Continuous keeps a fast body from passing through thin colliders (a swept test each
/// step it moves more than half its own size); Discrete tests only the end poses.
enum class CollisionDetectionMode { Discrete, Continuous };

/// Surface properties of a collider. Two touching colliders combine them as Bullet does:
/// friction = f0 * f1, restitution = r0 * r1, rolling friction = rf0 * f1 + rf1 * f0.
struct PhysicsMaterial {
    /// Coulomb friction coefficient, >= 0.
    float friction = 0.6f;
    /// Rolling resistance as a length (units): the resisting torque is this times the
    /// normal force. For a solid ball of radius r rolling on a surface of friction f, the
    /// steady deceleration is about rollingFriction * f * g / (1.4 * r).
    float rollingFriction = 0.0f;
    /// Bounciness 0..1 (0: no bounce).
    float restitution = 0.0f;
};

/// One point of contact, seen from the object that receives the callback.
struct ContactPoint {
    Vec3 point{0.0f};          ///< world position, on the other collider's surface
    Vec3 normal{0.0f};         ///< unit, from the other collider towards this one
    float separation = 0.0f;   ///< signed distance; negative when the shapes overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

/// What OnCollisionEnter receives: the other side of a contact that began this step.
/// The pointers are valid for the duration of the callback.
struct Collision {
    Collider* collider = nullptr;    ///< the other collider
    Rigidbody* rigidbody = nullptr;  ///< the other collider's body, null for a static collider
    Object* gameObject = nullptr;    ///< the other collider's object
    /// Velocity of the other object minus this one's, as they were before the impact
    /// (units / s). Its dot product with a contact normal is the closing speed.
    Vec3 relativeVelocity{0.0f};
    /// At least one point.
    std::vector<ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts.at(static_cast<std::size_t>(index)); }
};

/// Whether a query sees trigger colliders: as the world's switch says, always, or never.
enum class QueryTriggerInteraction { UseGlobal, Collide, Ignore };

/// The nearest hit of a ray cast. `collider` is valid until that collider is destroyed.
struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0.0f};       ///< world position of the hit
    Vec3 normal{0.0f};      ///< unit surface normal at the hit, facing the ray
    float distance = 0.0f;  ///< from the ray's origin, in units

    /// The collider's body (null for a static collider), and its object's transform.
    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

}  // namespace engine
