#pragma once
// Par marks: a track's result against par drawn as a shape as well as a colour, the way a
// golf scorecard marks it, so it reads without colour vision:
//
//   strokes - par   shape
//   <= -2           two circles   (eagle or better)
//   -1              one circle    (birdie)
//    0              none          (par)
//   +1              one square    (bogey)
//   >= +2           two squares   (double bogey or worse)
//
// A mark element has two label children, "Outer" and "Inner", that draw the shape's outline
// glyphs round the number (the inner one only for the doubled shapes).

#include <string_view>

#include "engine/core/math.h"

namespace engine {
class Object;
}

enum class ParMarkShape { None, Circle, DoubleCircle, Square, DoubleSquare };

ParMarkShape ParMarkFor(int strokes, int par);
/// "none", "circle", "double circle", "square", "double square".
std::string_view ParMarkName(ParMarkShape shape);

/// Builds an empty mark element under `parent`: centred at `position`, `size` units across.
engine::Object* CreateParMark(engine::Object* parent, engine::Vec2 position, float size);
/// Shows `shape` on a mark element in `color`; `mark` may be null.
void ShowParMark(engine::Object* mark, ParMarkShape shape, const engine::Color& color);
/// The shape a mark element shows now.
ParMarkShape ShownParMark(const engine::Object* mark);
