#include "game/scenery/ambient_clock.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"

using engine::Time;

void AmbientClock::OnEnable() {
    current_ = this;
    lastActive_ = Time::realtimeSinceStartup;
    shown_ = Time::realtimeSinceStartup;
    lastFrameTime_ = Time::realtimeSinceStartup;
    refreshedFrame_ = ~std::uint64_t{0};
}

void AmbientClock::OnDisable() {
    if (current_ == this) current_ = nullptr;
}

void AmbientClock::OnDestroy() { OnDisable(); }

double AmbientClock::Now() {
    Refresh();
    return shown_;
}

bool AmbientClock::Idle() {
    Refresh();
    return idle_;
}

void AmbientClock::Wake() {
    lastActive_ = Time::realtimeSinceStartup;
    if (idle_) {
        idle_ = false;
        if (freezeWhenIdle)
            lastFrameTime_ = Time::realtimeSinceStartup;  // go on from the frozen time
        else
            shown_ = Time::realtimeSinceStartup;
    }
}

// Once a frame, whichever mover asks first: every mover of the frame sees the same time.
void AmbientClock::Refresh() {
    if (refreshedFrame_ == Time::frameCount) return;
    refreshedFrame_ = Time::frameCount;
    const double now = Time::realtimeSinceStartup;
    if (!engine::Input::events().empty() || engine::Input::touchCount() > 0) lastActive_ = now;
    if (freezeWhenIdle) {
        // Only a redrawn 3D view counts: an interface animation over the kept view does not.
        const engine::RenderSystem* renderer = engine::RenderSystem::Current();
        const std::uint64_t drawn = renderer ? renderer->sceneFramesDrawn() : 0;
        if (idle_ && drawn != sceneFramesSeen_) lastActive_ = now;
        sceneFramesSeen_ = drawn;
        const bool wasIdle = idle_;
        idle_ = now - lastActive_ >= quietSeconds;
        // Frozen, the movers see the time stand still; woken, they go on from it without
        // the jump a catch-up would make.
        if (!idle_ && !wasIdle) shown_ += std::max(0.0, now - lastFrameTime_);
        lastFrameTime_ = now;
        return;
    }
    idle_ = idleStepsPerSecond > 0 && now - lastActive_ >= quietSeconds;
    const double step = 1.0 / idleStepsPerSecond;
    if (!idle_) {
        shown_ = now;
        nextStep_ = now + step;
        return;
    }
    // Steps keep an even beat whatever the frame rate. A step shows the time of the frame
    // that draws it; a quarter step of slack lets it land on the frame loop's idle wake-ups
    // (which come a little late) instead of waiting a whole further wake-up.
    if (now < nextStep_ - step * 0.25) return;
    shown_ = now;
    nextStep_ = now > nextStep_ + step ? now + step : nextStep_ + step;
}
