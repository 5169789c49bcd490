#pragma once
// A small physics world for tests: one line gives an engine with a PhysicsWorld and an
// empty scene, plus builders for the few shapes the tests need.
//
//     PhysicsTestContext ctx;
//     auto* ball = ctx.Ball({0, 0.05f, 0});
//     ctx.Step(10);
//
// Scale of the game's world (1 unit = 1 metre): the ball is a sphere of radius 0.05 and
// mass 0.1; a track is a few metres long; walls are 0.05 thick.

#include <string>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine::testing {

inline constexpr float kBallRadius = 0.05f;
inline constexpr float kBallMass = 0.1f;
inline constexpr float kWallThickness = 0.05f;
/// The hardest shot the game gives, units per second.
inline constexpr float kTopShotSpeed = 10.0f;

/// A putting surface and a ball that rolls on it like the game's.
inline PhysicsMaterial FloorMaterial() { return {0.6f, 0.0f, 0.0f}; }
inline PhysicsMaterial BallMaterial() { return {0.5f, 0.003f, 0.5f}; }
inline PhysicsMaterial WallMaterial() { return {0.3f, 0.0f, 0.8f}; }

struct PhysicsTestContext {
    Engine engine;
    PhysicsWorld& world = engine.AddSystem<PhysicsWorld>();
    Scene& scene = engine.CreateEmptyScene("physics test");

    float dt() const { return Time::fixedDeltaTime; }
    /// Runs `steps` frames of exactly one physics step each.
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) engine.Frame(Time::fixedDeltaTime);
    }

    Object* Box(const std::string& name, const Vec3& position, const Vec3& size,
                const PhysicsMaterial& material = FloorMaterial()) {
        Object* o = Object::Create(name);
        o->transform().SetPosition(position);
        auto* c = o->AddComponent<BoxCollider>();
        c->SetSize(size);
        c->SetMaterial(material);
        return o;
    }
    /// A flat floor whose top face is at y = 0.
    Object* Floor(float halfSize = 5.0f) { return Box("Floor", {0, -0.05f, 0}, {2 * halfSize, 0.1f, 2 * halfSize}); }

    Rigidbody* Ball(const Vec3& position, const std::string& name = "Ball") {
        Object* o = Object::Create(name);
        o->SetTag("Player");
        o->transform().SetPosition(position);
        auto* c = o->AddComponent<SphereCollider>();
        c->SetRadius(kBallRadius);
        c->SetMaterial(BallMaterial());
        auto* rb = o->AddComponent<Rigidbody>();
        rb->SetMass(kBallMass);
        rb->SetMaxAngularVelocity(math::kInfinity);
        return rb;
    }
};

}  // namespace engine::testing
