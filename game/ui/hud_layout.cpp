/*
 * Positions the parts of the course display from one of two fixed tables of canvas units, chosen
 * by comparing width with height. The counters panel goes first, because its finished rectangle is
 * then copied to the press area; the buttons and the title card follow.
 */
#include "game/ui/hud_layout.h"

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace hud_layout {

using engine::Vec2;

namespace {

struct Shape {
    Vec2 countersAt, countersSize;
    float columnWidth;
    Vec2 titleAt, titleSize;
};

// The round buttons are 124 units with 40 from the edges and 20 between; rows keep 24 apart.
constexpr Shape kSideways{{40, -40}, {kSidewaysCountersRight - 40, 150}, 200, {0, -230}, {900, kSidewaysTitleBottom - 230}};
constexpr Shape kUpright{{40, -40 - 124 - 24}, {540, 150}, 180, {0, -kUprightCountersBottom - 24}, {600, 150}};

}  // namespace

void LayOut(const Parts& p, Vec2 units) {
    // A square canvas counts as sideways, since only a width strictly below the height picks the
    // upright table.
    const Shape& s = units.x < units.y ? kUpright : kSideways;
    engine::PlaceRect(p.counters, s.countersAt, s.countersSize);
    for (std::size_t i = 0; i < p.columns.size(); ++i) {
        engine::RectTransform* column = p.columns[i].Get();
        // A missing column still keeps its slot, because the offset comes from the index: column 2
        // starts at 400 sideways and 360 upright.
        if (!column) continue;
        engine::PlaceRect(p.columns[i], {static_cast<float>(i) * s.columnWidth, 0}, {s.columnWidth, s.countersSize.y});
        // The caption and the value fill their column's width.
        const engine::Object& o = column->gameObject();
        for (int c = 0; c < o.childCount(); ++c)
            if (auto* r = o.GetChild(c)->GetComponent<engine::RectTransform>()) r->sizeDelta.x = s.columnWidth;
    }
    if (engine::RectTransform* area = p.pressArea.Get())
        if (const engine::RectTransform* counters = p.counters.Get()) {
            // Anchors and pivot are copied too, since the same position and size mean another
            // rectangle under different ones.
            area->anchorMin = counters->anchorMin;
            area->anchorMax = counters->anchorMax;
            area->pivot = counters->pivot;
            area->anchoredPosition = counters->anchoredPosition;
            area->sizeDelta = counters->sizeDelta;
        }
    engine::PlaceRect(p.pause, {-40, -40}, {124, 124});
    engine::PlaceRect(p.overview, {-184, -40}, {124, 124});
    engine::PlaceRect(p.titleCard, s.titleAt, s.titleSize);
    engine::PlaceRect(p.titleText, {0, 0}, {s.titleSize.x - 40, s.titleSize.y - 10});
}

}  // namespace hud_layout
