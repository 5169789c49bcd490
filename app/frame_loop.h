#pragma once
// Drives Engine::Frame until the game quits or the --frames/--seconds budget is spent.
// Real-time runs are paced to the display rate by sleeping (vsync does nothing under Xvfb,
// and a phone's battery is the budget); --fixed-dt runs go as fast as they can.

#include <chrono>

#include "app/options.h"
#include "engine/core/engine.h"
#include "engine/render/frame_times.h"

namespace app {

class FrameLoop {
public:
    FrameLoop(engine::Engine& engine, const Options& options) : engine_(engine), options_(options) {}
    /// Runs until done. Returns the number of frames run.
    long Run();
    /// One frame, with its pacing. False once the game has quit or the budget is spent (and
    /// then no frame was run). Run calls it in a loop; in the browser the page calls it once
    /// per display refresh and paces it, so there it never sleeps.
    bool Step();
    long frames() const { return frames_; }
    /// Real frame time summed over the frames run (the --seconds budget counts this).
    double elapsed() const { return elapsed_; }
    /// How long each frame's work took (Engine::Frame, drawing and presenting included;
    /// the pacing sleep excluded), milliseconds.
    const engine::FrameTimes& frameTimes() const { return frameTimes_; }

private:
    bool BudgetSpent(long frames) const;

    engine::Engine& engine_;
    const Options& options_;
    double elapsed_ = 0;
    long frames_ = 0;
    std::chrono::steady_clock::time_point last_{};
    engine::FrameTimes frameTimes_;
    double targetFrameSeconds_ = 1.0 / 60.0;
};

}  // namespace app
