#pragma once
// BallSettings: the scene values of the ball's body and of the surfaces it rolls on, tuned
// together for a phone screen (1 unit = 1 metre, the ball a sphere of radius 0.05 and
// mass 0.1, physics step 0.01 s, Ball::maxStrength 100):
//  - a full-strength shot starts at 10 m/s and rolls about 21 m on a flat fairway in about
//    7 s, so it crosses the longest track (about 14 m) with walls and slopes in the way;
//    a third of the slider rolls about 3 m, a tenth about 0.3 m (distance grows with the
//    square of the strength, so short putts keep fine control);
//  - the roll slows steadily (rolling resistance, little air drag) rather than coasting;
//  - a ball that has visibly stopped (under 1 cm/s) is asleep about 0.15 s later, and a
//    ball rocking in a dip or nudged by an obstacle settles and sleeps within seconds;
//  - a ball stays put on a fairway tilted up to about 5 degrees once it has stopped.
// The course scene applies them where it builds the ball and the track surfaces.

#include "engine/physics/physics_types.h"

namespace engine {
class Rigidbody;
class SphereCollider;
}  // namespace engine

struct BallSettings {
    float radius = 0.05f;           // units
    float mass = 0.1f;              // kg
    float drag = 0.1f;              // 1/s: a little air drag tames the top speed
    float angularDrag = 0.5f;       // 1/s: the rolling ball's spin decays, slowing it
    float sleepThreshold = 0.005f;  // units^2/s^2: asleep below ~8 cm/s rolling for 0.3 s
    /// Rolling resistance comes from the ball's side (fairways have none of their own), so
    /// every surface slows the ball in proportion to its friction.
    engine::PhysicsMaterial material{0.5f, 0.006f, 0.8f};

    /// Sets the body's mass, drag, angular drag, sleep threshold and continuous collision
    /// detection (no tunnelling through a border at 10 m/s), and the collider's radius and
    /// material. Before Ball::Awake, which reads the angular drag as the scene's value.
    void ApplyTo(engine::Rigidbody& body, engine::SphereCollider& collider) const;
};

/// Fairways, slopes and floors (layer "PlayArea"): grip for rolling, no bounce.
inline engine::PhysicsMaterial FairwayMaterial() { return {0.6f, 0.0f, 0.0f}; }
/// Borders (tag "Border"): slippery and lively, so a ball glances off and keeps going
/// (0.64 of the closing speed comes back with the ball's restitution).
inline engine::PhysicsMaterial BorderMaterial() { return {0.3f, 0.0f, 0.8f}; }
/// Bumpers: rubber that throws the ball back with all of its closing speed (with the ball's
/// restitution), so they read as lively beside the borders; the ball's spin still takes a
/// little of it.
inline engine::PhysicsMaterial BumperMaterial() { return {0.3f, 0.0f, 1.25f}; }
/// Props and obstacles (stone, wood): a duller knock than a border.
inline engine::PhysicsMaterial ObstacleMaterial() { return {0.5f, 0.0f, 0.5f}; }
