/*
 * Fills an Options value from the command line with CLI11, which writes into the fields bound here
 * while it parses. An option that is not given keeps its default from the header, so a negative
 * number there means it was not asked for.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <string>

namespace app {

std::optional<Options> ParseOptions(int argc, char** argv, int& exitCode) {
    Options o;
    CLI::App cli{"minigolf - a mini-golf game for touch screens"};
    cli.set_version_flag("--version", std::string("minigolf ") + MINIGOLF_VERSION);
    cli.add_flag("--headless", o.headless, "Run without a window or audio device");
    cli.add_flag("--fullscreen", o.fullscreen, "Open the window full screen");
    // Zero is allowed and makes FrameLoop stop before its first frame.
    cli.add_option("--frames", o.frames, "Quit after N frames")->check(CLI::NonNegativeNumber);
    cli.add_option("--seconds", o.seconds, "Quit after S seconds of frame time")->check(CLI::NonNegativeNumber);
    // Zero is refused: FrameLoop takes only a value above 0 as a fixed step.
    cli.add_option("--fixed-dt", o.fixedDt, "Every frame lasts S seconds (deterministic runs)")
        ->check(CLI::PositiveNumber);
    cli.add_option("--course", o.course, "Start in course N's scene instead of the menu")->check(CLI::Range(0, 1));
    cli.add_option("--data-dir", o.dataDir, "Persistent data folder");
    cli.add_option("--script", o.script, "Play scripted input from a JSON file");
    cli.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame");
    cli.add_option("--dump-state", o.dumpState, "Write a JSON summary at exit");
    cli.add_option("--remote-config", o.remoteConfig, "Remote configuration source (file or URL)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version requests arrive as exceptions too; exit prints their text and gives 0.
        exitCode = cli.exit(e);
        return std::nullopt;
    }
    return o;
}

}  // namespace app
