// Engine core costs: one frame of a populated scene, and raising events.
//   build/bench/core_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/core/time.h"

namespace {

// A little work per frame, like a typical game component (spin and bob).
class Spinner : public engine::Component {
public:
    float phase = 0;
    void Update() override {
        phase += engine::Time::deltaTime;
        transform().SetLocalPosition({0, std::sin(phase) * 0.1f, 0});
    }
};

// Gives each of the 1000 objects its own starting phase, so they do not all move alike, and
// reports items as objects updated: 1000 for each measured frame.
void BM_FrameWith1000Objects(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    engine::Engine engine;
    engine.CreateEmptyScene("Bench");
    for (int i = 0; i < 1000; ++i) engine::Object::Create("Obj")->AddComponent<Spinner>()->phase = static_cast<float>(i);
    // One frame runs outside the timed loop, so work done only on the first frame is not measured.
    engine.Frame(1.0f / 60.0f);
    for (auto _ : state) engine.Frame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameWith1000Objects)->Unit(benchmark::kMicrosecond);

void BM_EventRaise10000x10(benchmark::State& state) {
    engine::Event<int> ev;
    int sum = 0;
    std::vector<std::unique_ptr<engine::Handler<int>>> handlers;
    // Each handler sits in its own heap allocation, so its address stays fixed while the vector
    // grows.
    for (int i = 0; i < 10; ++i) {
        handlers.push_back(std::make_unique<engine::Handler<int>>([&sum](int v) { sum += v; }));
        ev.Add(*handlers.back());
    }
    // One iteration is 10000 raises to 10 handlers, or 100000 handler calls.
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) ev.Raise(i);
        benchmark::DoNotOptimize(sum);
    }
    // The handlers are declared after the event and so destroyed before it; they are removed while
    // they still exist.
    for (auto& h : handlers) ev.Remove(*h);
}
BENCHMARK(BM_EventRaise10000x10)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
