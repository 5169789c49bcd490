// Saving and loading the game's files through Savable, atomic write included: the saved
// game is rewritten after every shot and every rest of the ball.
//
//   build/bench/storage_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
//
// Files go to a fresh folder under $MINIGOLF_BENCH_DIR (default: the system's temporary
// folder); put it on the disk you care about, since the flush to disk dominates.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/storage/background_writer.h"
#include "engine/storage/data_folder.h"
#include "game/course/game_state_data.h"
#include "game/course/savable.h"
#include "game/persistence/record_data.h"

namespace {

class BenchFolder {
public:
    BenchFolder() {
        const char* base = std::getenv("MINIGOLF_BENCH_DIR");
        std::filesystem::path root = base && *base ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
        std::string tmpl = (root / "minigolf-bench-XXXXXX").string();
        path_ = ::mkdtemp(tmpl.data());
        engine::DataFolder::SetOverride(path_);
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
        engine::DataFolder::SetOverride({});
    }

private:
    std::filesystem::path path_;
};

GameStateData SeventeenTracks() {
    GameStateData d;
    d.state = GameStateData::State::Rolling;
    d.currentTrackId = 17;
    for (int i = 0; i < 17; ++i) d.trackHits.Add(1 + i % 6);
    d.currentTrackHits = 3;
    d.SetBallPosition({-10.8125f, 0.05f, 1.75f});
    d.SetCameraRotation(glm::quat(0.3084061f, 0.0543803f, 0.9352711f, -0.1649135f));
    d.relativeStrength = 0.73f;
    return d;
}

RecordData FullRecords() {
    RecordData r;
    r.records = std::make_shared<RecordData::CourseList>();
    for (int course = 0; course < 2; ++course) {
        auto strokes = std::make_shared<RecordData::CourseStrokes>();
        for (int t = 0; t < 18; ++t) strokes->Add(2 + (t + course) % 4);
        r.records->Add(strokes);
    }
    r.targetsReached = std::make_shared<engine::List<bool>>(engine::List<bool>{true, false});
    return r;
}

template <typename T>
void SaveThenLoad(benchmark::State& state, const T& data, const char* file) {
    BenchFolder folder;
    Savable<T> savable(file);
    for (auto _ : state) {
        if (!savable.Save(data)) state.SkipWithError("save failed");
        T back = savable.Load();
        benchmark::DoNotOptimize(back);
    }
}

template <typename T>
void SaveOnly(benchmark::State& state, const T& data, const char* file) {
    BenchFolder folder;
    Savable<T> savable(file);
    for (auto _ : state)
        if (!savable.Save(data)) state.SkipWithError("save failed");
}

template <typename T>
void LoadOnly(benchmark::State& state, const T& data, const char* file) {
    BenchFolder folder;
    Savable<T> savable(file);
    if (!savable.Save(data)) state.SkipWithError("save failed");
    for (auto _ : state) {
        T back = savable.Load();
        benchmark::DoNotOptimize(back);
    }
}

// What the shot's frame pays since the write went to the writer thread: the saved game read
// back (as GameManager::SaveGame does), encoded and queued. The flushes run on the writer;
// the wall time of each iteration is the main thread's.
void BM_GameState_ShotFrameSave(benchmark::State& state) {
    BenchFolder folder;
    Savable<GameStateData> savable("park.dat");
    const GameStateData data = SeventeenTracks();
    savable.Save(data);
    for (auto _ : state) {
        state.PauseTiming();
        engine::BackgroundWriter::Wait();  // a real shot comes seconds after the last save
        state.ResumeTiming();
        GameStateData current = savable.Load();
        current.currentTrackHits = data.currentTrackHits + 1;
        if (!savable.SaveInBackground(current)) state.SkipWithError("encode failed");
    }
    engine::BackgroundWriter::Wait();
}

void BM_GameState_SaveThenLoad(benchmark::State& s) { SaveThenLoad(s, SeventeenTracks(), "park.dat"); }
void BM_GameState_Save(benchmark::State& s) { SaveOnly(s, SeventeenTracks(), "park.dat"); }
void BM_GameState_Load(benchmark::State& s) { LoadOnly(s, SeventeenTracks(), "park.dat"); }
void BM_Records_SaveThenLoad(benchmark::State& s) { SaveThenLoad(s, FullRecords(), "records.dat"); }
void BM_Records_Save(benchmark::State& s) { SaveOnly(s, FullRecords(), "records.dat"); }
void BM_Records_Load(benchmark::State& s) { LoadOnly(s, FullRecords(), "records.dat"); }

}  // namespace

BENCHMARK(BM_GameState_ShotFrameSave)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_GameState_SaveThenLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameState_Save)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameState_Load)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Records_SaveThenLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Records_Save)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Records_Load)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    engine::Log::SetEchoToStderr(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
