// The scoreboard's result colours against the colour-vision deficiencies: every result
// colour must stand out from the cell it is drawn on for every kind of vision, and where two
// results' colours come close for some vision, the par marks tell them apart by shape.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/math.h"
#include "game/scenes/course_interface.h"
#include "game/ui/par_mark.h"
#include "game/ui/scoreboard.h"
#include "tests/game/comfort/color_vision.h"

namespace {

using color_vision::Contrast;
using color_vision::Simulate;
using color_vision::Vision;
using engine::Color;

constexpr Color kCell = scenes::kScoreboardCell;

TEST(Palette, ResultColoursStandOutFromTheCellForEveryVision) {
    const Scoreboard defaults;  // the neutral colour stays the default white
    struct Row {
        const char* name;
        Color color;
    };
    const Row rows[] = {{"good", scenes::kScoreGood}, {"par", defaults.scoreColorPrimary}, {"bad", scenes::kScoreBad}};
    for (Vision v : color_vision::kAll) {
        for (const Row& r : rows) {
            const float contrast = Contrast(Simulate(r.color, v), Simulate(kCell, v));
            std::printf("%-7s %-5s on the cell %.2f:1\n", color_vision::Name(v).data(), r.name, contrast);
            // Bold numbers 56 units high: large text, for which 3:1 is the usual floor.
            EXPECT_GE(contrast, 3.0f) << r.name << " for " << color_vision::Name(v);
        }
        const float goodBad = Contrast(Simulate(scenes::kScoreGood, v), Simulate(scenes::kScoreBad, v));
        std::printf("%-7s good against bad %.2f:1\n", color_vision::Name(v).data(), goodBad);
    }
}

TEST(Palette, ResultsThatShareAColourDifferInShape) {
    struct Row {
        int strokes, par;
        ParMarkShape shape;
    };
    // strokes, par, the mark
    const Row rows[] = {
        {1, 4, ParMarkShape::DoubleCircle},  // albatross
        {1, 3, ParMarkShape::DoubleCircle},  // eagle (and a hole in one)
        {2, 3, ParMarkShape::Circle},        // birdie
        {3, 3, ParMarkShape::None},          // par
        {4, 3, ParMarkShape::Square},        // bogey
        {5, 3, ParMarkShape::DoubleSquare},  // double bogey
        {7, 2, ParMarkShape::DoubleSquare},  // out of strokes
    };
    for (const Row& r : rows)
        EXPECT_EQ(ParMarkFor(r.strokes, r.par), r.shape) << r.strokes << " on par " << r.par;
}

}  // namespace
