#pragma once
// Installs the platform systems into the engine, in frame order, for this run's flags.

#include <filesystem>

#include "app/options.h"
#include "engine/core/engine.h"

namespace app {

/// Where the game's content/ folder is (engine::ContentFolder's choice).
std::filesystem::path ContentDir();

/// Picks the content folder for a binary started as `argv0`: the install prefix's
/// share/minigolf/content next to it, else the checkout's. False (with an error line) when
/// neither holds the game's courses.
bool LocateContent(const char* argv0);

void InstallSystems(engine::Engine& engine, const Options& options);

}  // namespace app
