#pragma once
// Rigidbody: makes its object a simulated body. The shape is the first enabled collider on
// the same object (none: the body moves under gravity and forces but touches nothing).
//
// Sleep and teleport (the ball's rest detection relies on these):
// - A body falls asleep on its own once its mass-normalised kinetic energy
//   0.5 * |v|^2 + 0.5 * w.(I w) / m has stayed below sleepThreshold for kSleepDelay.
//   A sleeping body does not move and reports IsSleeping() until something wakes it.
// - Sleep() puts it to sleep at once: velocities and forces not yet applied are cleared.
// - Setting the object's transform directly is a teleport: the body keeps its sleep state
//   until the next physics step, which takes over the new pose and wakes it.
// - AddForce on a sleeping body leaves it asleep until the next step, which applies the
//   force and wakes it. WakeUp() and SetVelocity() wake it at once.
// - A dynamic body is woken by a kinematic body or an awake body that touches it.
//
// Kinematic bodies are moved by MovePosition/MoveRotation only; they push dynamic bodies
// and are never pushed. Setting a kinematic body's transform teleports it (no push).
// A kinematic body wakes every body that touches it, even while it holds still, until it
// is put to rest with Sleep(); its next MovePosition/MoveRotation (or WakeUp) ends that
// rest. IsSleeping() stays false for a kinematic body.
//
// Values are read from the simulation while the body is in the world, otherwise from the
// values last set. Main thread only.

#include <cstdint>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_types.h"

namespace engine {

namespace physics_detail {
class WorldImpl;
struct BodyRec;
}  // namespace physics_detail

class Rigidbody : public Cloneable<Rigidbody> {
public:
    /// How long a body must stay below its sleep threshold before it falls asleep (s).
    /// With the 0.01 s step a ball that has visibly stopped is asleep 0.3 s later.
    static constexpr float kSleepDelay = 0.3f;

    Rigidbody() = default;
    Rigidbody(const Rigidbody& other);

    // [SECTION] settings
    /// Kilograms, > 0 (default 1).
    float mass() const { return mass_; }
    void SetMass(float kg);
    /// Linear drag, 1/s, >= 0 (default 0): each step velocity *= max(0, 1 - drag * dt).
    float drag() const { return drag_; }
    void SetDrag(float drag);
    /// Angular drag, 1/s, >= 0 (default 0.05): each step angular velocity *= max(0, 1 -
    /// angularDrag * dt). A change made in FixedUpdate applies to that same step.
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    /// Radians per second, > 0, may be math::kInfinity (default 7).
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float radPerSecond);
    /// Mass-normalised kinetic energy below which the body may fall asleep, units^2/s^2,
    /// >= 0 (default 0.005; 0 never sleeps on its own).
    float sleepThreshold() const { return sleepThreshold_; }
    void SetSleepThreshold(float threshold);
    /// Default true.
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    /// Default false.
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    /// Default Continuous.
    CollisionDetectionMode collisionDetectionMode() const { return collisionMode_; }
    void SetCollisionDetectionMode(CollisionDetectionMode mode);

    // [SECTION] state
    /// Units per second.
    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    /// Radians per second about the world axes.
    Vec3 angularVelocity() const;
    void SetAngularVelocity(const Vec3& w);
    /// The body's pose in the simulation (the object's pose as of the last step).
    Vec3 position() const;
    Quat rotation() const;

    // [SECTION] forces
    /// Applied at the next physics step; see ForceMode for the arithmetic. Ignored on a
    /// kinematic body.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    /// The angular counterpart, about the world axes, through the inverse inertia tensor.
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    // [SECTION] kinematic motion
    /// Moves a kinematic body to this world pose over the next step, pushing what is in the
    /// way. On a dynamic body they teleport it at the next step.
    void MovePosition(const Vec3& position);
    void MoveRotation(const Quat& rotation);

    // [SECTION] sleep
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class physics_detail::WorldImpl;
    void SettingsChanged();  // pushes settings into the simulation
    void RebuildBody();      // kinematic switch and the like

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 7.0f;
    float sleepThreshold_ = 0.005f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    CollisionDetectionMode collisionMode_ = CollisionDetectionMode::Continuous;

    // kept while out of the world, and across rebuilds
    Vec3 velocity_{0.0f};
    Vec3 angularVelocity_{0.0f};
    bool sleeping_ = false;
    float lowEnergyTime_ = 0.0f;

    // applied at the next step
    Vec3 force_{0.0f}, acceleration_{0.0f}, impulse_{0.0f}, velocityChange_{0.0f};
    Vec3 torque_{0.0f}, angularAcceleration_{0.0f}, angularImpulse_{0.0f}, angularVelocityChange_{0.0f};
    std::optional<Vec3> movePosition_;
    std::optional<Quat> moveRotation_;

    physics_detail::BodyRec* rec_ = nullptr;
};

}  // namespace engine
