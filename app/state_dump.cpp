/*
 * Builds the JSON summary of a run and writes it to disk. LogRecorder gathers log lines through a
 * sink from its construction on, and StateDump combines them with the engine's figures and the
 * registered report sections. It reads live state, so the engine and whatever the sections refer
 * to must still exist when it is called.
 */
#include "app/state_dump.h"

#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/state_report.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/quality_settings.h"
#include "engine/storage/atomic_file.h"

namespace app {

// The sink holds a pointer to this recorder, so the recorder must stay at the same address until
// its destructor removes the sink.
LogRecorder::LogRecorder()
    : id_(engine::Log::AddSink([this](const engine::LogLine& line) { lines_.push_back(line); })) {}

LogRecorder::~LogRecorder() { engine::Log::RemoveSink(id_); }

namespace {
// Game time is a sum of float frame times; round away the last-digit noise.
double Tidy(double seconds) { return std::round(seconds * 1e6) / 1e6; }
}  // namespace

nlohmann::json StateDump(const engine::Engine& engine, const LogRecorder& log) {
    nlohmann::json out;
    out["frames"] = engine.frames();
    out["time"] = Tidy(engine.gameTime());
    out["realtime"] = Tidy(engine::Time::realtimeSinceStartup);
    out["timeScale"] = engine::Time::timeScale;
    nlohmann::json scenes = nlohmann::json::array();
    // Scenes still loading are left out.
    for (const auto& s : engine.scenes())
        if (s->isLoaded()) scenes.push_back(s->name());
    out["scenes"] = scenes;
    nlohmann::json loads = nlohmann::json::array();
    for (const engine::SceneLoadRecord& r : engine.loadRecords()) {
        nlohmann::json frameMs = nlohmann::json::array();
        // Keeps one decimal: 16.6667 becomes 167 / 10 = 16.7.
        for (double ms : r.frameMs) frameMs.push_back(std::round(ms * 10) / 10);
        loads.push_back({{"scene", r.scene},
                         {"startedAt", Tidy(r.startedAt)},
                         {"frames", r.frames},
                         {"seconds", std::round(r.seconds * 1e4) / 1e4},
                         {"longestFrameMs", std::round(r.longestFrameMs * 10) / 10},
                         {"frameMs", frameMs}});
    }
    out["sceneLoads"] = loads;
    // The quality level drawn at, the fingers down now (several at once on a touch screen),
    // and whether the sound is held because the program is in the background.
    out["quality"] = engine::QualitySettings::GetQualityLevel();
    out["touchesDown"] = engine::Input::touchCount();
    const engine::AudioSystem* audio = engine::AudioSystem::Current();
    // Without an audio system this reports false.
    out["soundSuspended"] = audio != nullptr && audio->suspended();
    // Sections may read objects through captured pointers, as main's do with the loop and
    // renderer, so main removes its own only after the dump.
    engine::StateReport::WriteInto(out);
    nlohmann::json lines = nlohmann::json::array();
    for (const auto& l : log.lines())
        lines.push_back({{"level", std::string(engine::LogLevelName(l.level))}, {"text", l.text}});
    out["log"] = lines;
    return out;
}

// The JSON is complete before writing starts, so a failed write is logged too late to appear in
// it. Finish in main turns false into exit code 1.
bool WriteStateDump(const std::filesystem::path& path, const engine::Engine& engine, const LogRecorder& log) {
    const auto result = engine::WriteFileAtomic(path, StateDump(engine, log).dump(2) + "\n");
    if (!result) engine::Log::Error("Cannot write the state dump: " + result.error);
    return result.ok;
}

}  // namespace app
