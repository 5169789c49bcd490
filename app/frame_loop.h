#pragma once
// Drives Engine::Frame until the game quits or the --frames/--seconds budget is spent.
// Real-time runs are paced to the display rate by sleeping (vsync does nothing under Xvfb,
// and a phone's battery is the budget); --fixed-dt runs go as fast as they can.
// When a paced frame drew nothing (nothing on screen changed), the loop waits for the next
// input for up to kIdleWaitSeconds before the next frame, so an untouched game sleeps.

#include <chrono>
#include <functional>

#include "app/options.h"
#include "engine/core/engine.h"
#include "engine/render/frame_times.h"

namespace app {

class FrameLoop {
public:
    FrameLoop(engine::Engine& engine, const Options& options) : engine_(engine), options_(options) {}
    /// How the loop waits for input when idle (the window's event queue); unset: it sleeps.
    void SetIdleWait(std::function<void(double seconds)> wait) { idleWait_ = std::move(wait); }
    /// Longest sleep of an idle frame: timers and delayed calls run at least this often.
    static constexpr double kIdleWaitSeconds = 0.1;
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
    std::function<void(double)> idleWait_;
};

}  // namespace app
