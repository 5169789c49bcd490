#pragma once
// The --dump-state summary: engine figures, loaded scenes, the log, and every section
// that subsystems registered with engine::StateReport.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace app {

/// Collects every log line of the run (for the summary).
class LogRecorder {
public:
    LogRecorder();
    ~LogRecorder();
    const std::vector<engine::LogLine>& lines() const { return lines_; }

private:
    int id_;
    std::vector<engine::LogLine> lines_;
};

/// The summary as JSON.
nlohmann::json StateDump(const engine::Engine& engine, const LogRecorder& log);
bool WriteStateDump(const std::filesystem::path& path, const engine::Engine& engine, const LogRecorder& log);

}  // namespace app
