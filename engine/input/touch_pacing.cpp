#include "engine/input/touch_pacing.h"

#include <algorithm>

namespace engine {

std::vector<InputEvent> TouchPacer::TakeFrame() {
    struct Seen {
        int finger;
        InputEvent::Type kind;  // the last kind of event this frame
    };
    // A finger whose down was handed out last frame: its first move starts a drag, which
    // takes hold where that move ends, so that move goes out alone and the drag sees the rest.
    const std::vector<int> justDown = std::move(justDown_);
    justDown_.clear();
    std::vector<Seen> seen;
    std::vector<InputEvent> now, later;
    for (const InputEvent& e : pending_) {
        const bool touch = e.type != InputEvent::Type::KeyDown && e.type != InputEvent::Type::KeyUp &&
                           e.type != InputEvent::Type::StickMove;
        if (!touch) {
            now.push_back(e);
            continue;
        }
        const auto held = [&](const InputEvent& l) { return l.finger == e.finger; };
        auto it = std::find_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.finger == e.finger; });
        const bool firstMove = std::find(justDown.begin(), justDown.end(), e.finger) != justDown.end();
        const bool anotherMove = it != seen.end() && it->kind == InputEvent::Type::TouchMove &&
                                 e.type == InputEvent::Type::TouchMove && !firstMove;
        if (std::any_of(later.begin(), later.end(), held) || (it != seen.end() && !anotherMove)) {
            later.push_back(e);
            continue;
        }
        if (it == seen.end())
            seen.push_back({e.finger, e.type});
        else
            it->kind = e.type;
        if (e.type == InputEvent::Type::TouchDown) justDown_.push_back(e.finger);
        now.push_back(e);
    }
    pending_ = std::move(later);
    return now;
}

}  // namespace engine
