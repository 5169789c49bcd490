#pragma once
// CallbackQueue: completion callbacks held back until a later frame, then run on the main
// thread. Services use it so that a callback never runs inside the call that asked for
// it, as with a real online service. Main thread only.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/time.h"

namespace engine {

class CallbackQueue {
public:
    /// Runs `fn` in a frame after the current one (see RunDue).
    void Post(std::function<void()> fn) { pending_.push_back({Time::frameCount, std::move(fn)}); }
    /// Runs, in order, the callbacks posted before the current frame. Callbacks posted
    /// while these run wait for the next frame.
    void RunDue() {
        std::vector<Entry> due;
        std::erase_if(pending_, [&](Entry& e) {
            if (e.frame >= Time::frameCount) return false;
            due.push_back(std::move(e));
            return true;
        });
        for (Entry& e : due) e.fn();
    }
    bool Empty() const { return pending_.empty(); }

private:
    struct Entry {
        std::uint64_t frame;
        std::function<void()> fn;
    };
    std::vector<Entry> pending_;
};

}  // namespace engine
