// Finding room for a pop-up card beside what it is about, clear of everything to be touched.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/ui/free_spot.h"

namespace {

using engine::Rect;
using engine::ui::FindFreeSpot;

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

TEST(FreeSpot, TableOfLayouts) {
    const Rect screen{0, 0, 1000, 600};
    struct Case {
        const char* what;
        Rect near;
        engine::Vec2 size;
        std::vector<Rect> keep;
        std::optional<Rect> expected;
    };
    const Case cases[] = {
        // A button in the bottom-left corner: the card sits right above it, left edges lined up
        // as far as the margin allows.
        {"above a corner button", {10, 10, 100, 100}, {300, 100}, {{10, 10, 100, 100}}, Rect{10, 120, 300, 100}},
        // A wide panel along the top: straight below it, centred under it.
        {"below a top panel", {300, 490, 400, 100}, {200, 100}, {{300, 490, 400, 100}}, Rect{400, 380, 200, 100}},
        // Above and below are taken; the only slot is the exact gap between two blocks.
        {"the gap between two blocks",
         {0, 0, 1000, 0},
         {200, 600 - 20},
         {{0, 0, 390, 600}, {610, 0, 390, 600}},
         Rect{400, 10, 200, 580}},
        // Sized to the screen's width less the margins, a rounding error over: still fits.
        {"exactly as wide as the room", {10, 10, 100, 100}, {980.0001f, 100}, {{10, 10, 100, 100}},
         Rect{10, 120, 980.0001f, 100}},
        // One pixel too wide for that gap: nowhere.
        {"no room", {0, 0, 1000, 0}, {201, 580}, {{0, 0, 390, 600}, {610, 0, 390, 600}}, std::nullopt},
        {"larger than the screen", {0, 0, 10, 10}, {1200, 100}, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<Rect> spot = FindFreeSpot(screen, c.near, c.size, c.keep, 10, 10);
        ASSERT_EQ(spot.has_value(), c.expected.has_value());
        if (!spot) continue;
        EXPECT_EQ(*spot, *c.expected);
        for (const Rect& k : c.keep) EXPECT_FALSE(Overlap(*spot, k));
    }
}

}  // namespace
