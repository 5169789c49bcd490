// Interface cost of a frame with one long label (a news line of outside text): building the
// draw list, which is what every drawn frame pays, by text length.
//   build/bench/ui_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_system.h"

namespace {

void BM_DrawListWithLongLabel(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    engine::Engine engine;
    engine.CreateEmptyScene("Bench");
    auto& ui = engine.AddSystem<engine::UISystem>();
    ui.SetScreenSize({1280, 720});
    engine::Object* canvas = engine::ui::CreateCanvas("Canvas", {1280, 720});
    std::string text;
    while (text.size() < static_cast<std::size_t>(state.range(0))) text += "News of the <b>park</b>, every word. ";
    engine::ui::CreateLabel("News", canvas, text, {0, 300}, {1000, 60});
    engine.Frame(1.0f / 60.0f);
    ui.BuildDrawList();
    for (auto _ : state) benchmark::DoNotOptimize(ui.BuildDrawList().vertices.size());
    state.SetLabel(std::to_string(text.size()) + " bytes");
}
BENCHMARK(BM_DrawListWithLongLabel)->Arg(240)->Arg(4096)->Arg(250 * 1024)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
