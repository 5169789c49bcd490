// What one course card's picture costs to paint, at the size a 1280x720 window gives it.

#include <filesystem>

#include <benchmark/benchmark.h>

#include "game/menu/menu_art.h"
#include "game/scenes/track_kit/course_parser.h"

namespace {

void BM_CoursePicture(benchmark::State& state) {
    const auto loaded = game::trackkit::LoadCourseFile(std::filesystem::path(MINIGOLF_CONTENT_DIR) / "courses/park.json");
    if (!loaded.ok()) {
        state.SkipWithError("no park course");
        return;
    }
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    for (auto _ : state) {
        engine::Bitmap picture = menu_art::CoursePicture(*loaded.course, 0, width, height, 28);
        benchmark::DoNotOptimize(picture.pixels.data());
    }
}

}  // namespace

BENCHMARK(BM_CoursePicture)->Args({560, 250})->Args({1120, 500})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
