/*
 * Copies the tuned values onto a body and its collider; continuous collision detection is fixed
 * here rather than held as a field.
 */
#include "game/ball/ball_settings.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

void BallSettings::ApplyTo(engine::Rigidbody& body, engine::SphereCollider& collider) const {
    body.SetMass(mass);
    body.SetDrag(drag);
    body.SetAngularDrag(angularDrag);
    body.SetSleepThreshold(sleepThreshold);
    body.SetCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);
    collider.SetRadius(radius);
    collider.SetMaterial(material);
}
