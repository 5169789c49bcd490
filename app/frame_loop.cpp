#include "app/frame_loop.h"

#include <chrono>
#include <thread>

#include "engine/render/render_system.h"

namespace app {

bool FrameLoop::BudgetSpent(long frames) const {
    if (options_.frames >= 0 && frames >= options_.frames) return true;
    if (options_.seconds >= 0 && elapsed_ >= options_.seconds - 1e-9) return true;
    return false;
}

long FrameLoop::Run() {
    using Clock = std::chrono::steady_clock;
    long frames = 0;
    const bool fixed = options_.fixedDt > 0;
    const bool paced = !fixed && !options_.headless;
    auto last = Clock::now();
    while (!engine_.quitRequested() && !BudgetSpent(frames)) {
        double dt;
        if (fixed) {
            dt = options_.fixedDt;
        } else {
            const auto now = Clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
            if (frames == 0) dt = targetFrameSeconds_;  // the first frame has no predecessor
        }
        const auto frameStart = Clock::now();
        engine_.Frame(static_cast<float>(dt));
        frameTimes_.Add(std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count());
        elapsed_ += dt;
        ++frames;
        if (paced) {
            const auto* renderer = engine::RenderSystem::Current();
            const bool idle = renderer && !renderer->lastFramePresented();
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
    }
    return frames;
}

}  // namespace app
