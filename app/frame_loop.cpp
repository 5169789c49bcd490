#include "app/frame_loop.h"

#include <chrono>
#include <thread>

#include "engine/core/time.h"
#include "engine/render/render_system.h"

namespace app {

bool FrameLoop::BudgetSpent(long frames) const {
    if (options_.frames >= 0 && frames >= options_.frames) return true;
    if (options_.seconds >= 0 && elapsed_ >= options_.seconds - 1e-9) return true;
    return false;
}

long FrameLoop::Run() {
    while (Step()) {
    }
    return frames_;
}

bool FrameLoop::Step() {
    using Clock = std::chrono::steady_clock;
    if (engine_.quitRequested() || BudgetSpent(frames_)) return false;
    const bool fixed = options_.fixedDt > 0;
#if defined(__EMSCRIPTEN__)
    const bool paced = false;  // the browser calls us once per display refresh
#else
    const bool paced = !fixed && !options_.headless;
#endif
    double dt;
    const auto now = Clock::now();
    if (fixed) {
        dt = options_.fixedDt;
    } else {
        dt = frames_ == 0 ? targetFrameSeconds_  // the first frame has no predecessor
                          : std::chrono::duration<double>(now - last_).count();
        last_ = now;
    }
    const auto frameStart = Clock::now();
    engine_.Frame(static_cast<float>(dt));
    // Stamped with the frame's own real time, the clock the load records and the game use.
    const auto* renderer = engine::RenderSystem::Current();
    frameTimes_.Add(std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count(),
                    engine::Time::realtimeSinceStartup, !renderer || renderer->lastFramePresented());
    elapsed_ += dt;
    ++frames_;
    if (paced) {
        // Preparing a new scene shows nothing new either, but must not wait for input.
        const bool idle = renderer && !renderer->lastFramePresented() && !renderer->preparing();
        const auto budget = std::chrono::duration<double>(idle ? kIdleWaitSeconds : targetFrameSeconds_);
        const auto spent = Clock::now() - frameStart;
        if (spent < budget) {
            const double rest = std::chrono::duration<double>(budget - spent).count();
            if (idle && idleWait_)
                idleWait_(rest);
            else
                std::this_thread::sleep_for(budget - spent);
        }
    }
    return true;
}

}  // namespace app
