#pragma once
// Lays parsed rich text out in a rectangle: line breaks, word wrapping, alignment, and the
// boxes of links. Everything is in pixels relative to the rectangle's bottom-left corner,
// with glyph edges on whole pixels so that text drawn at its raster size stays sharp.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/font_library.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {

enum class TextAlignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

struct TextStyle {
    float fontSize = 36;         // canvas units
    float pixelsPerUnit = 1;     // the canvas scale where the text is drawn
    TextAlignment alignment = TextAlignment::Center;
    bool wrap = true;
    bool bold = false;           // the whole text; <b> adds bold to parts
    float lineSpacing = 0;       // extra space between lines, in fractions of a line
};

struct LaidOutGlyph {
    Rect quad;                   // pixels from the rectangle's bottom-left
    Vec2 uv0, uv1;
    std::optional<Color> color;  // from markup; else the label's colour
    int link = -1;
};

struct LinkBox {
    int link;                    // index into RichText::linkIds
    Rect box;                    // pixels from the rectangle's bottom-left
};

struct TextLayout {
    std::vector<LaidOutGlyph> glyphs;
    std::vector<LinkBox> linkBoxes;
    Vec2 size{0, 0};             // pixels the text takes (widest line, all lines)
    std::uint64_t atlasGeneration = 0;
};

/// `area` is the rectangle's size in pixels. Text that does not fit overflows it.
TextLayout LayoutText(const RichText& text, const TextStyle& style, Vec2 area, FontLibrary& fonts);

}  // namespace engine
