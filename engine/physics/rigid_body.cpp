/*
 * Carries a body's settings, cached motion and pending input, and mirrors them into a Bullet body
 * while the world holds a record in rec_. With no record, getters answer from the cached fields or
 * the transform, so calls made before registration still work. Mass, kinematic state and collision
 * mode force a rebuild, gravity is patched in place, and drag and limits are just stored. Forces
 * and moves pile up in fields here and are not passed to Bullet by these methods.
 */
#include "engine/physics/rigid_body.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/object.h"
#include "engine/physics/world_impl.h"

namespace engine {

using physics_detail::FromBt;
using physics_detail::ToBt;
using physics_detail::WorldImpl;

// Copies settings only. The record, velocities, pending forces and sleep state are left out, so a
// clone never shares the source's Bullet body.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Cloneable<Rigidbody>(other),
      mass_(other.mass_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      maxAngularVelocity_(other.maxAngularVelocity_),
      sleepThreshold_(other.sleepThreshold_),
      useGravity_(other.useGravity_),
      isKinematic_(other.isKinematic_),
      collisionMode_(other.collisionMode_) {}

// [SECTION] lifecycle

void Rigidbody::OnEnable() {
    if (auto* w = WorldImpl::Find()) w->Register(*this);
}

void Rigidbody::OnDisable() {
    if (auto* w = WorldImpl::Find()) w->Unregister(*this);
}

void Rigidbody::OnDestroy() { OnDisable(); }

// Callers store the new value first, because the rebuild works on the whole game object and takes
// no value from here. Without a record there is nothing to rebuild.
void Rigidbody::RebuildBody() {
    if (!rec_) return;
    if (auto* w = WorldImpl::Find()) w->Rebuild(gameObject());
}

void Rigidbody::SettingsChanged() {
    if (!rec_) return;
    btRigidBody& body = *rec_->body;
    // Bullet overwrites a body's gravity with the world's unless this flag is set, so flag and
    // gravity vector must change together.
    if (useGravity_) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        if (auto* w = WorldImpl::Find()) body.setGravity(ToBt(w->gravity()));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
}

// [SECTION] settings

void Rigidbody::SetMass(float kg) {
    assert(kg > 0 && "Rigidbody mass must be positive");
    // Written as a negation so that NaN is refused too; the old mass then stays.
    if (!(kg > 0)) return;
    mass_ = kg;
    RebuildBody();
}

void Rigidbody::SetDrag(float drag) { drag_ = std::max(0.0f, drag); }
void Rigidbody::SetAngularDrag(float drag) { angularDrag_ = std::max(0.0f, drag); }

void Rigidbody::SetMaxAngularVelocity(float radPerSecond) {
    assert(radPerSecond > 0 && "maxAngularVelocity must be positive");
    maxAngularVelocity_ = radPerSecond;
}

void Rigidbody::SetSleepThreshold(float threshold) { sleepThreshold_ = std::max(0.0f, threshold); }

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    SettingsChanged();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    RebuildBody();
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
    if (collisionMode_ == mode) return;
    collisionMode_ = mode;
    RebuildBody();
}

// [SECTION] state

Vec3 Rigidbody::velocity() const { return rec_ ? FromBt(rec_->body->getLinearVelocity()) : velocity_; }

void Rigidbody::SetVelocity(const Vec3& v) {
    velocity_ = v;
    if (!rec_ || isKinematic_) return;
    rec_->body->setLinearVelocity(ToBt(v));
    // Setting zero does not wake the body, so stopping one that sleeps leaves it asleep.
    if (v != Vec3(0.0f)) WakeUp();
}

Vec3 Rigidbody::angularVelocity() const {
    return rec_ ? FromBt(rec_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    Vec3 clamped = w;
    const float speed = glm::length(w);
    // Scales the vector, keeping its axis: with a limit of 7, (0, 14, 0) is multiplied by 0.5 and
    // becomes (0, 7, 0). An infinite limit turns the clamp off.
    if (std::isfinite(maxAngularVelocity_) && speed > maxAngularVelocity_) clamped *= maxAngularVelocity_ / speed;
    angularVelocity_ = clamped;
    if (!rec_ || isKinematic_) return;
    rec_->body->setAngularVelocity(ToBt(clamped));
    if (clamped != Vec3(0.0f)) WakeUp();
}

Vec3 Rigidbody::position() const {
    if (!rec_) return transform().position();
    // The body's pose is the object's pose times the offset, so the inverse undoes it. With an
    // unrotated body at (0, 5, 0) and an offset of (0, 1, 0), the object is at (0, 4, 0).
    return FromBt((rec_->body->getWorldTransform() * rec_->offset.inverse()).getOrigin());
}

Quat Rigidbody::rotation() const {
    if (!rec_) return transform().rotation();
    return FromBt((rec_->body->getWorldTransform() * rec_->offset.inverse()).getRotation());
}

// [SECTION] forces and motion

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (isKinematic_) return;
    // Each mode has its own sum, so calls in one mode add up: (0, 10, 0) and then (0, 5, 0) leave
    // (0, 15, 0) pending.
    switch (mode) {
        case ForceMode::Force: force_ += force; break;
        case ForceMode::Acceleration: acceleration_ += force; break;
        case ForceMode::Impulse: impulse_ += force; break;
        case ForceMode::VelocityChange: velocityChange_ += force; break;
    }
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (isKinematic_) return;
    switch (mode) {
        case ForceMode::Force: torque_ += torque; break;
        case ForceMode::Acceleration: angularAcceleration_ += torque; break;
        case ForceMode::Impulse: angularImpulse_ += torque; break;
        case ForceMode::VelocityChange: angularVelocityChange_ += torque; break;
    }
}

// A later call replaces an earlier one, unlike forces, which add up.
void Rigidbody::MovePosition(const Vec3& position) { movePosition_ = position; }
void Rigidbody::MoveRotation(const Quat& rotation) { moveRotation_ = rotation; }

// [SECTION] sleep

bool Rigidbody::IsSleeping() const {
    // Stays false for a kinematic body even after Sleep().
    if (isKinematic_) return false;
    return rec_ ? rec_->body->getActivationState() == ISLAND_SLEEPING : sleeping_;
}

void Rigidbody::Sleep() {
    if (isKinematic_) {
        // A kinematic body at rest: it no longer wakes what touches it, so a body lying on
        // it can fall asleep. Its next move (or WakeUp) makes it push and wake again.
        if (rec_)
            if (auto* w = WorldImpl::Find()) w->SleepBody(*rec_);
        return;
    }
    // Pending input is dropped along with the velocities; otherwise forces added before this call
    // would still be waiting for the body at rest.
    force_ = acceleration_ = impulse_ = velocityChange_ = Vec3(0.0f);
    torque_ = angularAcceleration_ = angularImpulse_ = angularVelocityChange_ = Vec3(0.0f);
    velocity_ = angularVelocity_ = Vec3(0.0f);
    sleeping_ = true;
    lowEnergyTime_ = 0;
    if (rec_)
        if (auto* w = WorldImpl::Find()) w->SleepBody(*rec_);
}

void Rigidbody::WakeUp() {
    if (isKinematic_) {
        if (rec_)
            if (auto* w = WorldImpl::Find()) w->WakeBody(*rec_);
        return;
    }
    sleeping_ = false;
    // Restarts the count of slow time, so the body must stay slow for the full delay again before
    // it can doze off.
    lowEnergyTime_ = 0;
    if (rec_)
        if (auto* w = WorldImpl::Find()) w->WakeBody(*rec_);
}

}  // namespace engine
