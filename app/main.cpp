// minigolf: command line, systems, first scene, frame loop, summary.

#include <cstdio>

#include "app/frame_loop.h"
#include "app/options.h"
#include "app/state_dump.h"
#include "app/systems.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/storage/data_folder.h"

int main(int argc, char** argv) {
    int exitCode = 0;
    const auto parsed = app::ParseOptions(argc, argv, exitCode);
    if (!parsed) return exitCode;
    const app::Options& options = *parsed;

    app::LogRecorder log;
    if (!options.dataDir.empty()) engine::DataFolder::SetOverride(options.dataDir);

    engine::Engine engine;
    app::InstallSystems(engine, options);
    // Until the game's scenes are in the build list the program runs an empty scene.
    engine.CreateEmptyScene("Empty");

    app::FrameLoop loop(engine, options);
    loop.Run();

    bool ok = true;
    if (!options.dumpState.empty()) ok = app::WriteStateDump(options.dumpState, engine, log) && ok;
    return ok ? 0 : 1;
}
