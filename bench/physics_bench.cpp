// Cost of one physics step in a scene the size of a course: one rolling ball, the static
// colliders of N tracks and 10 kinematic rotating obstacles.
//
//   build/bench/physics_bench --benchmark_repetitions=15 --benchmark_report_aggregates_only=true
//
// Each track: a fairway of 8 x 16 tiles merged into one MeshCollider (256 triangles), six
// border boxes, a goal trigger and the track's leaving volume (a trigger around it).
// Eighteen tracks hold 4608 floor triangles and 144 boxes. The ball rolls on track 0 and is
// shot again whenever it slows down, so every step has a moving ball with live contacts.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace {

using namespace engine;

constexpr float kTile = 0.5f;
constexpr int kTilesX = 8, kTilesZ = 16;
constexpr float kTrackSpacing = 20.0f;

Object* Box(Object* parent, const std::string& name, const Vec3& at, const Vec3& size, bool trigger = false) {
    Object* o = Object::Create(name, parent);
    o->transform().SetLocalPosition(at);
    auto* c = o->AddComponent<BoxCollider>();
    c->SetSize(size);
    c->SetIsTrigger(trigger);
    return o;
}

Object* Track(int index) {
    Object* track = Object::Create("Track" + std::to_string(index));
    track->transform().SetPosition({index * kTrackSpacing, 0, 0});
    const float w = kTilesX * kTile, l = kTilesZ * kTile;
    TriangleMesh mesh;
    for (int x = 0; x < kTilesX; ++x)
        for (int z = 0; z < kTilesZ; ++z) {
            const float x0 = x * kTile - w / 2, z0 = z * kTile - l / 2;
            mesh.AddQuad({x0, 0, z0}, {x0, 0, z0 + kTile}, {x0 + kTile, 0, z0 + kTile}, {x0 + kTile, 0, z0});
        }
    Object* fairway = Object::Create("Fairway", track);
    fairway->AddComponent<MeshCollider>()->SetMesh(std::move(mesh));
    const float t = 0.05f, h = 0.2f;
    Box(track, "BorderL", {-w / 2 - t / 2, h / 2, 0}, {t, h, l + 2 * t});
    Box(track, "BorderR", {w / 2 + t / 2, h / 2, 0}, {t, h, l + 2 * t});
    Box(track, "BorderF", {0, h / 2, l / 2 + t / 2}, {w, h, t});
    Box(track, "BorderB", {0, h / 2, -l / 2 - t / 2}, {w, h, t});
    Box(track, "Island1", {-0.8f, h / 2, 1.0f}, {1.0f, h, t});
    Box(track, "Island2", {0.8f, h / 2, -1.5f}, {1.0f, h, t});
    Box(track, "Goal", {0, 0.05f, l / 2 - 0.5f}, {0.12f, 0.1f, 0.12f}, true);
    Box(track, "Volume", {0, 0.5f, 0}, {w + 1, 2, l + 1}, true);
    return track;
}

struct CourseScene {
    Engine engine;
    PhysicsWorld& world = engine.AddSystem<PhysicsWorld>();
    Rigidbody* ball = nullptr;
    std::vector<Rigidbody*> obstacles;
    std::vector<Object*> tracks;
    int shots = 0;

    explicit CourseScene(int trackCount) {
        engine.CreateEmptyScene("course");
        for (int i = 0; i < trackCount; ++i) tracks.push_back(Track(i));
        for (int i = 0; i < 10; ++i) {
            const int track = i % trackCount;
            Object* o = Box(nullptr, "Windmill" + std::to_string(i),
                            {track * kTrackSpacing + (i % 2 ? 1.0f : -1.0f), 0.08f, -2.5f + 0.6f * static_cast<float>(i / trackCount)},
                            {0.8f, 0.1f, 0.05f});
            auto* rb = o->AddComponent<Rigidbody>();
            rb->SetIsKinematic(true);
            obstacles.push_back(rb);
        }
        Object* b = Object::Create("Ball");
        b->transform().SetPosition({0, 0.05f, -3});
        auto* sphere = b->AddComponent<SphereCollider>();
        sphere->SetRadius(0.05f);
        sphere->SetMaterial({0.5f, 0.003f, 0.5f});
        ball = b->AddComponent<Rigidbody>();
        ball->SetMass(0.1f);
        ball->SetMaxAngularVelocity(math::kInfinity);
    }

    void Step() {
        if (glm::length(ball->velocity()) < 0.5f || ball->IsSleeping()) {
            const float a = static_cast<float>(shots++) * 2.4f;
            ball->AddForce(Vec3(std::sin(a), 0, std::cos(a)) * 60.0f);  // 6 m/s
        }
        const Quat turn = math::AngleAxis(90.0f * Time::fixedDeltaTime, math::kUp);
        for (Rigidbody* rb : obstacles) rb->MoveRotation(turn * rb->rotation());
        world.FixedStep(Time::fixedDeltaTime);
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    CourseScene scene(static_cast<int>(state.range(0)));
    for (int i = 0; i < 200; ++i) scene.Step();  // settle and get rolling
    for (auto _ : state) scene.Step();
    state.counters["tracks"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_PhysicsStep)->Arg(1)->Arg(2)->Arg(4)->Arg(9)->Arg(18)->Unit(benchmark::kMicrosecond);

// As the game plays: 18 tracks loaded, only the current track's colliders enabled.
void BM_PhysicsStepCurrentTrackOnly(benchmark::State& state) {
    CourseScene scene(18);
    for (std::size_t t = 1; t < scene.tracks.size(); ++t)
        for (Collider* c : scene.tracks[t]->GetComponentsInChildren<Collider>()) c->SetEnabled(false);
    for (int i = 0; i < 200; ++i) scene.Step();
    for (auto _ : state) scene.Step();
}
BENCHMARK(BM_PhysicsStepCurrentTrackOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
