#pragma once
// Where the course's heads-up display goes for the screen's shape (right-handed, medium
// button: HandLayout mirrors and sizes on top of this).
//
// Sideways, as built: the counters at the top left, overview and pause at the top right,
// the track's title card centred under them. Upright the screen is too narrow for the three
// on one row once the player's text size grows them, so overview and pause keep the top
// right corner, the counters (a little narrower) take a row of their own under them, and
// the title card, narrower and two lines high, comes under the counters.

#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class RectTransform;
}

namespace hud_layout {

struct Parts {
    engine::Ref<engine::RectTransform> counters;   // the panel of the three counters
    std::vector<engine::Ref<engine::RectTransform>> columns;  // hole, strokes, par, left to right
    engine::Ref<engine::RectTransform> pressArea;  // the scoreboard press area, exactly over the counters
    engine::Ref<engine::RectTransform> pause, overview;
    engine::Ref<engine::RectTransform> titleCard, titleText;
};

/// Places the parts for a canvas of `units` (only its shape matters, so the player's text
/// size, which changes the units, never moves anything).
void LayOut(const Parts& parts, engine::Vec2 units);

// Sideways the counters reach this far from the left edge and the round buttons this far
// from the right; the track's title card (centred under them) ends this far under the top.
constexpr float kSidewaysCountersRight = 40 + 600;
constexpr float kSidewaysCountersBottom = 40 + 150;
constexpr float kRoundButtonsWidth = 40 + 124 + 20 + 124;
constexpr float kSidewaysTitleBottom = 230 + 96;

// Upright, how far under the screen's top edge (canvas units) the rows of the display end:
// the round buttons with the counters under them, then the track's title card. Other
// canvases of the course put their notices and bars under these.
constexpr float kUprightCountersBottom = 40 + 124 + 24 + 150;
constexpr float kUprightTitleBottom = kUprightCountersBottom + 24 + 150;

}  // namespace hud_layout
