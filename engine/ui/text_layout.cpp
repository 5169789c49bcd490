/*
 * Turns runs of text into positioned glyph quads and link boxes in four passes: characters become
 * items with a glyph and an advance, items are cut into lines, lines are measured, and quads are
 * placed from the top line down. Lines refer to items by index range, so the item list must not
 * change after the first pass. Y grows upwards from the bottom edge, so the baseline falls from
 * line to line. LayoutText runs the passes, and repeats them once if the font atlas was restarted
 * meanwhile.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

struct Item {
    char32_t cp;
    int px;          // raster size
    float scale;     // drawn size / raster size (1 unless above kMaxRasterPixels)
    FontLibrary::Style style;
    const TextRun* run;
    GlyphInfo glyph;
    float advance;   // drawn pixels
};

struct Line {
    std::size_t begin = 0, end = 0;  // items [begin, end)
    float width = 0;
    float ascender = 0, descender = 0, height = 0;
};

bool IsSpace(char32_t c) { return c == U' ' || c == 0x3000; }

TextLayout LayoutOnce(const RichText& text, const TextStyle& style, Vec2 area, FontLibrary& fonts) {
    TextLayout out;
    // Taken before any glyph is requested, so a restart during this pass shows up as a difference
    // in LayoutText.
    out.atlasGeneration = fonts.atlasGeneration();
    // 1. Items with their glyphs.
    std::vector<Item> items;
    for (const TextRun& run : text.runs) {
        const float units = std::clamp(run.size ? *run.size : style.fontSize * run.sizeScale, kMinFontSize, kMaxFontSize);
        const float drawn = std::max(1.0f, units * style.pixelsPerUnit);
        const int px = std::clamp(static_cast<int>(std::lround(drawn)), 1, kMaxRasterPixels);
        // Up to kMaxRasterPixels, glyphs are drawn at their rounded raster size, unscaled: 20.4
        // gives px 20 and scale 1. At twice the limit, px stays at the limit and scale is 2.
        const float scale = drawn > static_cast<float>(kMaxRasterPixels) ? drawn / static_cast<float>(px) : 1.0f;
        const auto st = (run.bold || style.bold) ? FontLibrary::Style::Bold : FontLibrary::Style::Regular;
        for (char32_t cp : run.text) {
            Item it{cp, px, scale, st, &run, {}, 0};
            if (cp != U'\n') {
                if (const GlyphInfo* g = fonts.Glyph(cp, st, px)) it.glyph = *g;
                it.advance = it.glyph.advance * scale;
            }
            items.push_back(it);
        }
    }
    // 2. Lines: break at newlines, and with wrapping before a word that would overflow.
    std::vector<Line> lines;
    const float maxWidth = style.wrap ? area.x : std::numeric_limits<float>::infinity();
    Line line;
    float x = 0;
    std::size_t lastSpace = std::string::npos;  // index of the last space in this line
    // Closes the line before `end` and starts the next at `next`; the gap between them drops the
    // newline or space that caused the break.
    auto finish = [&](std::size_t end, std::size_t next) {
        line.end = end;
        lines.push_back(line);
        line = Line{};
        line.begin = next;
        x = 0;
        lastSpace = std::string::npos;
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        if (it.cp == U'\n') {
            finish(i, i + 1);
            continue;
        }
        if (IsSpace(it.cp)) {
            lastSpace = i;
            x += it.advance;
            continue;
        }
        // The small tolerance keeps rounding errors from breaking a line that just fits, and i >
        // line.begin stops a first character wider than the area from leaving an empty line before
        // it.
        if (x + it.advance > maxWidth + 0.01f && i > line.begin) {
            if (lastSpace != std::string::npos && lastSpace >= line.begin) {
                finish(lastSpace, lastSpace + 1);
                // The part of the word already passed moves down with it. With characters 10 wide
                // and a width of 50, "ab cdef" breaks at e: the first line is "ab", and x restarts
                // at 20 for "cd".
                for (std::size_t k = line.begin; k < i; ++k) x += items[k].advance;
            } else {
                finish(i, i);  // a word longer than the line breaks where it must
            }
        }
        x += it.advance;
    }
    finish(items.size(), items.size());
    // 3. Measures of each line: trailing spaces do not count towards the width.
    const FontMetrics base = fonts.Metrics(style.bold ? FontLibrary::Style::Bold : FontLibrary::Style::Regular,
                                           std::clamp(static_cast<int>(std::lround(style.fontSize * style.pixelsPerUnit)), 1,
                                                      kMaxRasterPixels));
    float total = 0;
    for (Line& l : lines) {
        float w = 0, trailing = 0;
        for (std::size_t k = l.begin; k < l.end; ++k) {
            const Item& it = items[k];
            w += it.advance;
            // A visible character resets it, so only the spaces at the end remain: "ab" and two
            // spaces at 10 each give 40 - 20 = 20.
            trailing = IsSpace(it.cp) ? trailing + it.advance : 0;
            const FontMetrics m = fonts.Metrics(it.style, it.px);
            l.ascender = std::max(l.ascender, m.ascender * it.scale);
            l.descender = std::max(l.descender, m.descender * it.scale);
            l.height = std::max(l.height, m.lineHeight * it.scale);
        }
        if (l.height == 0) {  // empty line: the label's own size
            l.ascender = base.ascender;
            l.descender = base.descender;
            l.height = base.lineHeight;
        }
        l.width = w - trailing;
        out.size.x = std::max(out.size.x, l.width);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        // The first line counts its glyph extent, later ones their baseline distance: ascender 8,
        // descender 2, height 12 and spacing 0.5 give 10 + 18 = 28 for two lines.
        total += (i == 0) ? l.ascender + l.descender : l.height * (1.0f + style.lineSpacing);
    }
    out.size.y = total;
    // 4. Placement.
    const int a = static_cast<int>(style.alignment);
    // Relies on TextAlignment listing three columns per row: Bottom is 7, so col 1, row 2.
    const int col = a % 3, row = a / 3;  // 0 left/top, 1 centre/middle, 2 right/bottom
    float top = area.y;
    if (row == 1) top = (area.y + total) * 0.5f;
    if (row == 2) top = total;
    float baseline = top;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        baseline -= (i == 0) ? l.ascender : l.height * (1.0f + style.lineSpacing);
        // Only the drawn copy is rounded; the running baseline stays exact, so rounding does not
        // add up over many lines.
        const float by = std::round(baseline);
        float pen = col == 0 ? 0 : col == 1 ? (area.x - l.width) * 0.5f : area.x - l.width;
        pen = std::round(pen);
        for (std::size_t k = l.begin; k < l.end; ++k) {
            const Item& it = items[k];
            if (it.glyph.size.x > 0) {
                LaidOutGlyph g;
                g.quad = {std::round(pen + it.glyph.offset.x * it.scale), by + it.glyph.offset.y * it.scale,
                          it.glyph.size.x * it.scale, it.glyph.size.y * it.scale};
                g.uv0 = it.glyph.uv0;
                g.uv1 = it.glyph.uv1;
                g.color = it.run->color;
                g.link = it.run->link;
                out.glyphs.push_back(g);
            }
            if (it.run->link >= 0) {
                const Rect box{pen, by - l.descender, it.advance, l.ascender + l.descender};
                // Neighbouring characters of one link share a box; the y test gives a link that
                // wraps one box per line.
                if (!out.linkBoxes.empty() && out.linkBoxes.back().link == it.run->link &&
                    std::abs(out.linkBoxes.back().box.xMax() - pen) < 0.5f && out.linkBoxes.back().box.y == box.y)
                    out.linkBoxes.back().box.width += it.advance;
                else
                    out.linkBoxes.push_back({it.run->link, box});
            }
            pen += it.advance;
        }
    }
    return out;
}

}  // namespace

TextLayout LayoutText(const RichText& text, const TextStyle& style, Vec2 area, FontLibrary& fonts) {
    TextLayout out = LayoutOnce(text, style, area, fonts);
    // The atlas started over while this text was rasterised: lay it out once more so every
    // glyph points into the atlas as it is now. (Text with more large glyphs than the atlas
    // holds at once keeps some wrong glyphs rather than looping.)
    if (fonts.atlasGeneration() != out.atlasGeneration) out = LayoutOnce(text, style, area, fonts);
    return out;
}

}  // namespace engine
