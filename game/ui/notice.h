#pragma once
// Notice: a short message that shows itself for a few seconds of real time and goes away
// by itself (it also runs while the game is paused). It never takes a touch: it tells, it
// does not ask.
//
// Sits on the notice's element, which carries an Animator with "in" and "out"; `text` is
// the label of its message.

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Label;
}

class Notice : public engine::Component {
public:
    // [SECTION] scene values
    engine::Ref<engine::Label> text;
    float showSeconds = 4;  // real seconds

    /// Shows `message` (a notice already shown takes the new text and its time starts over).
    void Show(std::string_view message);
    bool Showing() const { return remaining_ > 0; }

    void Update() override;

private:
    float remaining_ = 0;
};
