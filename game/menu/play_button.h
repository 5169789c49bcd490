#pragma once
// PlayButton: swaps the colour of the label on its object between the colour it had when the
// menu opened and an alternative one (a pressed look), for a button's pointer events.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class Label;
}

class PlayButton : public engine::Component {
public:
    engine::Color alternativeColor{1, 1, 1, 1};  // scene value

    void Start() override;
    void SetAlternativeColor();
    void SetOriginalColor();

private:
    engine::Color originalColor{1, 1, 1, 1};  // the label's colour at start
    engine::Ref<engine::Label> text;
};
