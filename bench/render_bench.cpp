// Frame time of the representative scene (a track-sized platform, a rolling ball with its
// trail and reflection probe, 30 props, the sun's shadows) at 1280x720, per quality level.
// Each iteration is one whole frame: Engine::Frame with drawing, then glFinish so the
// GPU's share (the CPU's, under llvmpipe) is counted. Reports the median and the 95th
// percentile frame time, the CPU per frame of all threads together and the number of
// cores.
//
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bench/render_bench
//   ... render_bench --screenshot=docs/render-course-scene.png   (a picture at "High")

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/window.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/render/frame_times.h"
#include "engine/render/gl/gl_device.h"
#include "engine/render/quality_settings.h"
#include "engine/render/reflection_probe.h"
#include "engine/render/render_system.h"
#include "tests/engine/render/render_scene.h"

namespace {

std::unique_ptr<app::Window> window;

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Rolls the ball round a loop on the fairway and re-renders its probe while it moves,
// as the game does when the quality level allows real-time probes.
class Roller : public engine::Component {
public:
    void Update() override {
        const float t = engine::Time::time;
        transform().SetPosition({1.5f * std::sin(t), 0.15f, -2.0f + 2.0f * std::cos(t * 0.7f)});
        if (engine::QualitySettings::realtimeReflectionProbes())
            if (auto* probe = gameObject().GetComponentInChildren<engine::ReflectionProbe>()) probe->RenderProbe();
    }
};

struct World {
    std::unique_ptr<engine::Engine> engine;
    engine::RenderSystem* renderer = nullptr;
    World() {
        engine = std::make_unique<engine::Engine>();
        renderer = &engine->AddSystem<engine::RenderSystem>(
            std::make_unique<engine::gl::GlDevice>(engine::gl::GlDeviceOptions{window->es(), [] { window->Present(); }}));
        engine->CreateEmptyScene("Bench");
        render_scene::BuildCourseScene(30);
        engine::Object::Find("Ball")->AddComponent<Roller>();
    }
};

void BM_RenderFrame(benchmark::State& state) {
    if (!window) {
        state.SkipWithError("no OpenGL window (run under xvfb-run)");
        return;
    }
    engine::QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
    state.SetLabel(engine::QualitySettings::current().name);
    World world;
    for (int i = 0; i < 10; ++i) world.engine->Frame(1.0f / 60.0f);  // uploads, shadow map, targets
    world.renderer->device().Finish();
    engine::FrameTimes times;
    const double cpuStart = ProcessCpuMs();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        world.engine->Frame(1.0f / 60.0f);
        world.renderer->device().Finish();
        times.Add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["median_ms"] = times.Percentile(50);
    state.counters["p95_ms"] = times.Percentile(95);
    // All threads' CPU per frame: under a software renderer the rasteriser's threads do
    // nearly all the work, and their sum is what a loaded machine (or a battery) pays.
    state.counters["cpu_ms"] = (ProcessCpuMs() - cpuStart) / static_cast<double>(state.iterations());
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
}
BENCHMARK(BM_RenderFrame)->DenseRange(0, 3)->Iterations(200)->Unit(benchmark::kMillisecond);

bool WriteScreenshot(const std::string& path) {
    engine::QualitySettings::SetQualityLevel(2);
    World world;
    for (int i = 0; i < 40; ++i) world.engine->Frame(1.0f / 60.0f);
    return world.renderer->SaveScreenshot(path);
}

}  // namespace

int main(int argc, char** argv) {
    std::string screenshot;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--screenshot=", 13) == 0)
            screenshot = argv[i] + 13;
        else
            args.push_back(argv[i]);
    }
    std::string error;
    app::WindowOptions options;
    options.hidden = true;
    options.vsync = false;
    window = app::Window::Open(options, error);
    if (!window) std::fprintf(stderr, "render_bench: %s\n", error.c_str());
    if (!screenshot.empty()) return window && WriteScreenshot(screenshot) ? 0 : 1;

    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    window.reset();
    return 0;
}
