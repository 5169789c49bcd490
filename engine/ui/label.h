#pragma once
// Label: rich text in its element's rectangle (markup: rich_text.h).
//
// Font size is in canvas units; glyphs are rasterised at their size on screen. Text that
// does not fit overflows the rectangle (it is not cut). The label's colour applies to text
// without a <color> tag; its alpha (the label's opacity) applies to all of it.
//
// Links: FindIntersectingLink tells which <link> is under a screen position (pixels,
// bottom-left origin), as laid out the last time, or now if it was never drawn.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ui/graphic.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text_layout.h"

namespace engine {

class Label : public Cloneable<Label, Graphic> {
public:
    Label();
    Label(const Label& other);

    float fontSize = 36;  // canvas units
    TextAlignment alignment = TextAlignment::Center;
    bool wordWrapping = true;
    bool bold = false;
    float lineSpacing = 0;  // extra space between lines, fraction of a line

    const std::string& text() const { return text_; }
    void SetText(std::string_view text);
    const RichText& richText() const { return rich_; }

    /// Index of the link under `screenPosition` (into linkId), or -1.
    int FindIntersectingLink(Vec2 screenPosition) const;
    /// The identifier written in a link's markup; empty for an index out of range.
    std::string linkId(int index) const;
    /// The identifier of the link under the position, if any.
    std::optional<std::string> LinkAt(Vec2 screenPosition) const;

    /// Size the text takes in canvas units when laid out in the element's width.
    Vec2 preferredSize() const;

    void Paint(PaintContext& ctx) override;

private:
    const TextLayout* Layout(Vec2 areaPixels, float pixelsPerUnit) const;
    bool LayoutForScreen(const UiFrame& frame, const TextLayout*& layout, Rect& screen) const;

    std::string text_;
    RichText rich_;
    std::uint64_t textVersion_ = 1;

    struct Cache {
        std::uint64_t textVersion = 0, atlasGeneration = 0;
        float fontSize = 0, ppu = 0, lineSpacing = 0;
        Vec2 area{-1, -1};
        TextAlignment alignment = TextAlignment::Center;
        bool wrap = false, bold = false;
        TextLayout layout;
    };
    mutable Cache cache_;
};

}  // namespace engine
