#pragma once
// FindFreeSpot: where a pop-up card of a given size can go beside what it talks about,
// without covering anything the player may need to touch.
//
// All rectangles are in one space (screen pixels, say). The card stays `margin` inside
// `area` and at least `gap` away from every rectangle of `keepClear`; among the places that
// qualify it takes the one nearest to `near` (closest edges first, then closest centres, so
// it sits just beside it rather than merely somewhere close). Candidates are built from the
// edges of everything involved, so a free slot between two controls is found exactly.
// Nothing when no place qualifies (the caller decides: shrink the card, or not show it).

#include <optional>
#include <span>

#include "engine/ui/ui_draw_list.h"

namespace engine::ui {

std::optional<Rect> FindFreeSpot(const Rect& area, const Rect& near, Vec2 size, std::span<const Rect> keepClear,
                                 float gap, float margin);

}  // namespace engine::ui
