#pragma once
// TouchPacer: lets a finger change phase at most once a frame.
//
// A slow frame (a busy phone, a browser drawing in software) can gather a whole quick swipe
// from the platform: down, a few moves, up. Applied in one frame the input system would
// show a touch that ended where it went, and the interface would never see a press, a drag
// and a release. The platform layer queues its events here and takes one frame's worth each
// frame: a finger's down, its first move (a drag takes hold where it ends: the moves merged
// into it would be lost to the drag), then the rest of its moves, then its lift, each in a
// frame of its own; whatever a finger has after that waits, in order, for the next frame.
// Keys, the stick and other fingers are not held up.

#include <vector>

#include "engine/input/input.h"

namespace engine {

class TouchPacer {
public:
    void Add(const InputEvent& event) { pending_.push_back(event); }
    /// The events for this frame, in their order; the rest stay for the next call.
    std::vector<InputEvent> TakeFrame();
    bool empty() const { return pending_.empty(); }

private:
    std::vector<InputEvent> pending_;
    std::vector<int> justDown_;  // fingers whose down went out in the last frame
};

}  // namespace engine
