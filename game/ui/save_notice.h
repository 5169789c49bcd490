#pragma once
// SaveNotice: a short, non-blocking notice that progress is not reaching the disk, "Progress
// can't be saved: the disk is full" (or "... is read-only"). It asks engine::SaveHealth each
// frame, so it shows at the first failed save of a run and again when saving fails after it
// had worked; it never takes a touch and goes away by itself after `showSeconds` of real
// time (it also runs while the game is paused).
//
// Sits on the notice's element, which carries an Animator with "in" and "out"; `text` is
// the label of its message.

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/storage/atomic_file.h"

namespace engine {
class Label;
}

class SaveNotice : public engine::Component {
public:
    // [SECTION] scene values
    engine::Ref<engine::Label> text;
    float showSeconds = 4;  // real seconds

    /// The words the player reads for a kind of failure.
    static std::string MessageFor(engine::WriteError kind);

    void Update() override;
    bool Showing() const { return remaining_ > 0; }

private:
    float remaining_ = 0;
};
