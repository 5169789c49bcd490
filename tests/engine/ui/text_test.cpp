// Fonts, text layout and links of labels, with the game's real font files.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/ui/label.h"
#include "engine/ui/ui_builder.h"
#include "tests/engine/ui/ui_world.h"

namespace engine {
namespace {

using testing::UiWorld;

TEST(UiFonts, FindsTheGameFontsAndIconsFallBackToTheIconFace) {
    UiWorld w;
    FontLibrary& fonts = w.ui.fonts();
    ASSERT_TRUE(fonts.hasTextFont()) << "fonts-comfortaa is not installed (scripts/install-deps.sh)";
    EXPECT_NE(FontLibrary::FindFontFile("Comfortaa-Bold.ttf"), "");
    EXPECT_TRUE(fonts.HasGlyph(U'g'));
    EXPECT_TRUE(fonts.HasGlyph(0xE037)) << "play_arrow from fonts-material-design-icons-iconfont";
    EXPECT_FALSE(fonts.HasGlyph(0x1D11E));  // in neither face
}

TEST(UiFonts, AMissingFontIsOneClearErrorAndTheOldFaceStays) {
    UiWorld w;
    FontLibrary& fonts = w.ui.fonts();
    w.log().Clear();
    EXPECT_FALSE(fonts.SetTextFonts("NoSuchFont-Regular.ttf", "NoSuchFont-Bold.ttf"));
    ASSERT_EQ(w.log().Count(LogLevel::Error), 1);
    EXPECT_TRUE(w.log().Contains("UI: font file 'NoSuchFont-Regular.ttf' not found in "));
    EXPECT_TRUE(w.log().Contains("/usr/share/fonts"));
    EXPECT_TRUE(fonts.hasTextFont());
}

TEST(UiText, GlyphsAreRasterisedAtTheirSizeOnScreenOneTexelPerPixel) {
    UiWorld w;
    FontLibrary& fonts = w.ui.fonts();
    ASSERT_TRUE(fonts.hasTextFont());
    const RichText text = ParseRichText("H");
    float heights[2] = {};
    for (int i = 0; i < 2; ++i) {
        TextStyle style;
        style.fontSize = 36;
        style.pixelsPerUnit = i == 0 ? 1.0f : 3.0f;  // the same label on a denser screen
        const TextLayout layout = LayoutText(text, style, {500, 200}, fonts);
        ASSERT_EQ(layout.glyphs.size(), 1u);
        const LaidOutGlyph& g = layout.glyphs[0];
        const float atlas = static_cast<float>(w.ui.textures().Get(fonts.atlasTexture())->width);
        EXPECT_FLOAT_EQ(g.quad.width, std::round((g.uv1.x - g.uv0.x) * atlas));
        EXPECT_FLOAT_EQ(g.quad.height, std::round((g.uv1.y - g.uv0.y) * atlas));
        EXPECT_EQ(g.quad.x, std::round(g.quad.x));  // on whole pixels
        EXPECT_EQ(g.quad.y, std::round(g.quad.y));
        heights[i] = g.quad.height;
    }
    EXPECT_NEAR(heights[1], heights[0] * 3, 3.0f);
}

TEST(UiText, HostileSizesAreDrawnScaledFromTheLargestRasterSize) {
    UiWorld w;
    FontLibrary& fonts = w.ui.fonts();
    TextStyle style;
    style.pixelsPerUnit = 2;
    const TextLayout layout = LayoutText(ParseRichText("<size=99999>W</size>"), style, {100, 100}, fonts);
    ASSERT_EQ(layout.glyphs.size(), 1u);
    EXPECT_GT(layout.glyphs[0].quad.height, static_cast<float>(kMaxRasterPixels));  // 300 units x 2
    EXPECT_LT(layout.glyphs[0].quad.height, 700.0f);
}

TEST(UiText, WrapsAtSpacesWithinTheWidthAndBreaksWordsThatCannotFit) {
    UiWorld w;
    FontLibrary& fonts = w.ui.fonts();
    TextStyle style;
    style.fontSize = 30;
    style.alignment = TextAlignment::TopLeft;
    const RichText text = ParseRichText("You finished the course with 54 strokes!");
    const TextLayout one = LayoutText(text, style, {5000, 100}, fonts);
    const TextLayout wrapped = LayoutText(text, style, {300, 100}, fonts);
    EXPECT_GT(one.size.x, 300);
    EXPECT_LE(wrapped.size.x, 300);
    EXPECT_GT(wrapped.size.y, one.size.y * 2);
    style.wrap = false;
    EXPECT_EQ(LayoutText(text, style, {300, 100}, fonts).size, one.size);
    // A word wider than the line is cut where it must be, not left to overflow.
    style.wrap = true;
    EXPECT_LE(LayoutText(ParseRichText("Supercalifragilistic"), style, {120, 100}, fonts).size.x, 120);
}

// A text that overflows its rectangle far off screen draws only what is on screen: its cost
// in every frame follows the screen, not the length of the text (outside text can be long).
TEST(UiLabel, OnlyGlyphsOnScreenAreDrawn) {
    UiWorld w({1280, 720});
    ASSERT_TRUE(w.ui.fonts().hasTextFont());
    Object* canvas = ui::CreateCanvas("C", {1280, 720});
    std::string lines;
    for (int i = 0; i < 2000; ++i) lines += "Line of news\n";
    Label* label = ui::CreateLabel("News", canvas, lines, {0, 0}, {1000, 60});
    label->alignment = TextAlignment::Top;
    w.Step();
    const std::size_t drawn = w.ui.BuildDrawList().vertices.size() / 4;
    const std::size_t glyphs = 2000 * std::string("Lineofnews").size();
    EXPECT_GE(drawn, 50u) << "the lines on screen are drawn";
    EXPECT_LT(drawn, glyphs / 10) << "the lines off screen are not";

    label->SetText("Line of news");  // all on screen: every glyph
    w.Step();
    EXPECT_EQ(w.ui.BuildDrawList().vertices.size() / 4, std::string("Lineofnews").size());
}

TEST(UiLabel, TellsTheLinkUnderAScreenPosition) {
    UiWorld w({1080, 1920});
    Object* canvas = ui::CreateCanvas("C", {1080, 1920});
    // 1000 x 200 at the bottom-left corner (100, 100), text from the top-left.
    Label* label = ui::CreateLabel("News", canvas, "<link=\"https://example.org/a\">AAAA</link>BBBB\n<link=b>CCCC</link>",
                                   {100, 100}, {1000, 200}, {0, 0});
    label->alignment = TextAlignment::TopLeft;
    label->fontSize = 40;
    TextStyle s40;
    s40.fontSize = 40;
    const float aaaa = LayoutText(ParseRichText("AAAA"), s40, {1000, 200}, w.ui.fonts()).size.x;
    const float both = LayoutText(ParseRichText("AAAABBBB"), s40, {1000, 200}, w.ui.fonts()).size.x;
    const float lineTop = 300;  // the rectangle's top edge
    struct Case {
        Vec2 at;
        std::optional<std::string> link;
    };
    const Case cases[] = {
        {{102, lineTop - 20}, "https://example.org/a"},          // on the first A
        {{100 + aaaa - 2, lineTop - 20}, "https://example.org/a"},  // on the last A
        {{100 + aaaa + 4, lineTop - 20}, std::nullopt},          // on the first B
        {{100 + both + 40, lineTop - 20}, std::nullopt},         // past the end of the line
        {{110, lineTop - 70}, "b"},                               // second line
        {{110, lineTop + 10}, std::nullopt},                      // above the text
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(::testing::Message() << t.at.x << "," << t.at.y);
        EXPECT_EQ(label->LinkAt(t.at), t.link);
    }
    EXPECT_EQ(label->FindIntersectingLink({110, lineTop - 70}), 1);
    EXPECT_EQ(label->linkId(1), "b");
    EXPECT_EQ(label->linkId(7), "");
}

}  // namespace
}  // namespace engine
