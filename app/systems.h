#pragma once
// Installs the platform systems into the engine, in frame order, for this run's flags.

#include <filesystem>

#include "app/options.h"
#include "engine/core/engine.h"

namespace app {

/// Where the game's content/ folder is (the source tree's, for a desktop build).
std::filesystem::path ContentDir();

void InstallSystems(engine::Engine& engine, const Options& options);

}  // namespace app
