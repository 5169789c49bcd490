/*
 * Turns strokes against par into a shape and draws that shape with two centred text labels.
 * ParMarkFor chooses the shape, CreateParMark builds the element with blank labels, ShowParMark
 * writes the glyphs and ShownParMark reads the shape back from them. The label texts are the only
 * record of the shape, so child names and glyphs must stay the same across these functions.
 */
#include "game/ui/par_mark.h"

#include <string>

#include "engine/core/object.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_builder.h"

namespace {

// Outline glyphs of the icon font: radio_button_unchecked and check_box_outline_blank.
constexpr const char* kCircle = "\uE836";
constexpr const char* kSquare = "\uE835";
constexpr float kInnerScale = 0.72f;

// The first child with the name decides: if it carries no label the result is null and later
// children are not tried.
engine::Label* Part(const engine::Object* mark, const char* name) {
    if (!mark) return nullptr;
    for (int i = 0; i < mark->childCount(); ++i)
        if (engine::Object* c = mark->GetChild(i); c->name() == name) return c->GetComponent<engine::Label>();
    return nullptr;
}

}  // namespace

ParMarkShape ParMarkFor(int strokes, int par) {
    // 3 strokes on a par 5 give -2 and so a double circle.
    const int d = strokes - par;
    if (d <= -2) return ParMarkShape::DoubleCircle;
    if (d == -1) return ParMarkShape::Circle;
    if (d == 0) return ParMarkShape::None;
    if (d == 1) return ParMarkShape::Square;
    return ParMarkShape::DoubleSquare;
}

std::string_view ParMarkName(ParMarkShape shape) {
    switch (shape) {
    case ParMarkShape::None: return "none";
    case ParMarkShape::Circle: return "circle";
    case ParMarkShape::DoubleCircle: return "double circle";
    case ParMarkShape::Square: return "square";
    case ParMarkShape::DoubleSquare: return "double square";
    }
    return "none";
}

engine::Object* CreateParMark(engine::Object* parent, engine::Vec2 position, float size) {
    engine::Object* mark = engine::ui::CreateElement("Mark", parent, position, {size, size});
    for (const char* name : {"Outer", "Inner"}) {
        const float glyph = name[0] == 'O' ? size : size * kInnerScale;
        // Both labels share the full box and centre their text, so the inner glyph sits in the
        // middle of the outer one: at size 100 the font sizes are 100 and 72.
        engine::Label* l = engine::ui::CreateLabel(name, mark, "", {0, 0}, {size, size});
        l->fontSize = glyph;
        l->alignment = engine::TextAlignment::Center;
        l->raycastTarget = false;
    }
    return mark;
}

void ShowParMark(engine::Object* mark, ParMarkShape shape, const engine::Color& color) {
    engine::Label* outer = Part(mark, "Outer");
    engine::Label* inner = Part(mark, "Inner");
    if (!outer || !inner) return;
    const bool circle = shape == ParMarkShape::Circle || shape == ParMarkShape::DoubleCircle;
    const bool doubled = shape == ParMarkShape::DoubleCircle || shape == ParMarkShape::DoubleSquare;
    const std::string glyph = shape == ParMarkShape::None ? "" : (circle ? kCircle : kSquare);
    // Texts are rewritten only when they change, which keeps repeated calls with the same shape
    // cheap.
    if (outer->text() != glyph) outer->SetText(glyph);
    const std::string innerGlyph = doubled ? glyph : "";
    if (inner->text() != innerGlyph) inner->SetText(innerGlyph);
    outer->SetColor(color);
    inner->SetColor(color);
}

ParMarkShape ShownParMark(const engine::Object* mark) {
    const engine::Label* outer = Part(mark, "Outer");
    const engine::Label* inner = Part(mark, "Inner");
    // An empty outer label means None; below, any text other than the circle reads as a square.
    if (!outer || outer->text().empty()) return ParMarkShape::None;
    const bool circle = outer->text() == kCircle;
    const bool doubled = inner && !inner->text().empty();
    if (circle) return doubled ? ParMarkShape::DoubleCircle : ParMarkShape::Circle;
    return doubled ? ParMarkShape::DoubleSquare : ParMarkShape::Square;
}
