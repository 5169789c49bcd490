#pragma once
// Where the course's centred cards go for the screen's shape: the two scoreboards, the
// end-of-course message and the overview flight's bar.
//
// Sideways, as built. Upright a phone is narrower than any of them, so each is reshaped to
// stand well inside the width with room to grow for a larger text size: the scoreboards'
// grid three cells wide and six high, the end message narrower with its text on more lines,
// the overview bar on two rows (caption above the slider and the close button), and the
// stroke result's shape above its pill rather than beside it.

#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class RectTransform;
}
class CellGrid;

namespace course_cards_layout {

struct Board {
    engine::Ref<engine::RectTransform> card, title, grid;
    engine::Ref<CellGrid> cells;
};

struct Parts {
    std::vector<Board> boards;  // the scoreboard and the end screen's copy of it
    engine::Ref<engine::RectTransform> resultMark;  // in the stroke result message's units
    engine::Ref<engine::RectTransform> messagePanel, messageTitle, messageText;
    engine::Ref<engine::RectTransform> overviewBar, overviewCaption, overviewSlider, overviewClose;
};

/// Places the parts for a canvas of `units` (only its shape matters).
void LayOut(const Parts& parts, engine::Vec2 units);

}  // namespace course_cards_layout
