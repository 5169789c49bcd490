#pragma once
// The program's command line.

#include <optional>
#include <string>

namespace app {

struct Options {
    bool headless = false;       // no window, no audio device; the same game and frame loop
    bool fullscreen = false;
    long frames = -1;            // quit after this many frames (< 0: never)
    double seconds = -1;         // quit after this much real frame time (< 0: never)
    double fixedDt = -1;         // every frame lasts exactly this long (< 0: real time)
    int course = -1;             // start in this course's scene instead of the menu
    std::string dataDir;         // persistent data folder override
    std::string script;          // scripted input (JSON)
    std::string screenshot;      // PNG of the last frame
    std::string dumpState;       // JSON summary at exit
    std::string remoteConfig;    // remote configuration source (file or URL)
};

/// Parses argv. On --help or an error prints to stdout/stderr and returns the exit code to
/// leave with in `exitCode`, and nullopt.
std::optional<Options> ParseOptions(int argc, char** argv, int& exitCode);

}  // namespace app
