/*
 * Lays out rich text, paints its glyphs as quads from the font atlas, and finds the link under a
 * point. Painting, link lookup and measuring all go through LayoutForScreen, so they share one
 * cached layout that is rebuilt when the text, a style field, the area, the scale or the atlas
 * generation changes.
 */
#include "engine/ui/label.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/ui/ui_system.h"

namespace engine {

Label::Label() { color_ = Color::Hex(0x2B2D42); }

// The cache is not copied: the copy's text version starts at 1 against the cache's 0, so its first
// use lays the text out.
Label::Label(const Label& other)
    : Cloneable<Label, Graphic>(other),
      fontSize(other.fontSize),
      alignment(other.alignment),
      wordWrapping(other.wordWrapping),
      bold(other.bold),
      lineSpacing(other.lineSpacing),
      text_(other.text_),
      rich_(other.rich_) {}

void Label::SetText(std::string_view text) {
    if (text == text_) return;
    text_ = std::string(text);
    rich_ = ParseRichText(text_);
    ++textVersion_;
}

const TextLayout* Label::Layout(Vec2 area, float ppu) const {
    UISystem* ui = UISystem::Current();
    if (!ui) return nullptr;
    FontLibrary& fonts = ui->fonts();
    Cache& c = cache_;
    if (c.textVersion != textVersion_ || c.atlasGeneration != fonts.atlasGeneration() || c.fontSize != fontSize ||
        c.ppu != ppu || c.area != area || c.alignment != alignment || c.wrap != wordWrapping || c.bold != bold ||
        c.lineSpacing != lineSpacing) {
        TextStyle style;
        style.fontSize = fontSize;
        style.pixelsPerUnit = ppu;
        style.alignment = alignment;
        style.wrap = wordWrapping;
        style.bold = bold;
        style.lineSpacing = lineSpacing;
        c.layout = LayoutText(rich_, style, area, fonts);
        c.textVersion = textVersion_;
        // The generation comes from the layout itself; if it differs from the library's at the
        // next call, the text is laid out again.
        c.atlasGeneration = c.layout.atlasGeneration;
        c.fontSize = fontSize;
        c.ppu = ppu;
        c.area = area;
        c.alignment = alignment;
        c.wrap = wordWrapping;
        c.bold = bold;
        c.lineSpacing = lineSpacing;
    }
    // This points into cache_, so a later call with other inputs overwrites what it refers to.
    return &c.layout;
}

bool Label::LayoutForScreen(const UiFrame& frame, const TextLayout*& layout, Rect& screen) const {
    // Laid out without the animated scale, then scaled as a picture: a label zooming in
    // does not rasterise its glyphs at every size on the way.
    screen = frame.ScreenRect();
    // A frame scale of 3 with an animated scale of 1.5 gives 2 pixels per unit; Paint then
    // enlarges the quads by 1.5. A zero animated scale is replaced by 1 to avoid dividing by zero.
    const float ppu = frame.scale.x / (frame.poseScale.x != 0 ? frame.poseScale.x : 1.0f);
    const Vec2 ps{frame.poseScale.x != 0 ? frame.poseScale.x : 1.0f, frame.poseScale.y != 0 ? frame.poseScale.y : 1.0f};
    layout = Layout({screen.width / ps.x, screen.height / ps.y}, ppu);
    return layout != nullptr;
}

void Label::Paint(PaintContext& ctx) {
    const TextLayout* layout = nullptr;
    Rect screen;
    if (!LayoutForScreen(ctx.frame, layout, screen)) return;
    const Vec2 ps = ctx.frame.poseScale;
    const Vec2 origin{std::round(screen.x), std::round(screen.y)};
    const TextureId atlas = ctx.ui.fonts().atlasTexture();
    const Color base = FinalColor(ctx.alpha);
    // Text that overflows its rectangle far off screen costs a test per glyph, not a quad.
    const Vec2 shown = ctx.list.screenSize;
    for (const LaidOutGlyph& g : layout->glyphs) {
        const Rect q{origin.x + g.quad.x * ps.x, origin.y + g.quad.y * ps.y, g.quad.width * ps.x, g.quad.height * ps.y};
        if (q.x > shown.x || q.y > shown.y || q.x + q.width < 0 || q.y + q.height < 0) continue;
        Color c = base;
        // A tagged colour replaces the label's red, green and blue but still takes the tint, and
        // its alpha is multiplied by the label's full opacity, group included.
        if (g.color) c = {g.color->r * tint().r, g.color->g * tint().g, g.color->b * tint().b, g.color->a * base.a};
        ctx.list.AddQuad(q, g.uv0, g.uv1, c, atlas);
    }
}

int Label::FindIntersectingLink(Vec2 p) const {
    const auto* rt = gameObject().GetComponent<RectTransform>();
    UiFrame frame;
    if (!rt || !rt->ComputeFrame(frame)) return -1;
    const TextLayout* layout = nullptr;
    Rect screen;
    if (!LayoutForScreen(frame, layout, screen)) return -1;
    const Vec2 ps = frame.poseScale;
    // Undoes the rounded origin and animated scale that Paint applies, so the point is tested
    // against the boxes where the text was drawn.
    const Vec2 local{(p.x - std::round(screen.x)) / ps.x, (p.y - std::round(screen.y)) / ps.y};
    for (const LinkBox& b : layout->linkBoxes)
        if (b.box.Contains(local)) return b.link;
    return -1;
}

std::string Label::linkId(int index) const {
    if (index < 0 || index >= static_cast<int>(rich_.linkIds.size())) return {};
    return rich_.linkIds[static_cast<std::size_t>(index)];
}

std::optional<std::string> Label::LinkAt(Vec2 p) const {
    const int i = FindIntersectingLink(p);
    // Nullopt means no link was hit; a link with an empty identifier still returns an empty
    // string.
    if (i < 0) return std::nullopt;
    return linkId(i);
}

Vec2 Label::preferredSize() const {
    const auto* rt = gameObject().GetComponent<RectTransform>();
    UiFrame frame;
    if (!rt || !rt->ComputeFrame(frame)) return {0, 0};
    const TextLayout* layout = nullptr;
    Rect screen;
    if (!LayoutForScreen(frame, layout, screen)) return {0, 0};
    // The layout is measured in pixels without the animated scale, so the same scale converts it
    // back: 120 pixels at 2 per unit is 60 units.
    const float ppu = frame.scale.x / frame.poseScale.x;
    return layout->size / ppu;
}

}  // namespace engine
