// The markup of labels: runs, styles, links, and what malformed markup turns into.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/rich_text.h"

namespace engine {
namespace {

/// One run written compactly: text, then style marks.
struct R {
    std::string text;
    std::optional<float> size = std::nullopt;
    // A percentage with no absolute size around it stays a factor: 150% is expected as scale 1.5
    // and no size. Inside a size of 40, 50% is resolved to size 20 and the factor stays 1.
    float scale = 1;
    // Written 0xRRGGBB. Optional because black is 0x000000, so zero cannot stand for "no colour".
    std::optional<unsigned> rgb = std::nullopt;
    bool bold = false;
    // Index into the case's list of link ids, or -1 for a run outside any link.
    int link = -1;
};

// Writes one line per run, so that a failed comparison prints both sides in readable form. A
// colour is only marked as present, because its channels are floats and are compared separately
// with a tolerance.
std::string Describe(const RichText& rt) {
    std::string out;
    for (const TextRun& r : rt.runs) {
        out += "[" + EncodeUtf8(r.text) + "]";
        if (r.size) out += " size=" + std::to_string(*r.size);
        if (r.sizeScale != 1) out += " scale=" + std::to_string(r.sizeScale);
        if (r.color) out += " color";
        if (r.bold) out += " b";
        if (r.link >= 0) out += " link=" + std::to_string(r.link);
        out += "\n";
    }
    return out;
}

TEST(RichText, ParsesTagsAndTurnsEverythingElseIntoText) {
    struct Case {
        const char* markup;
        std::vector<R> runs;
        std::vector<std::string> links;
    };
    // Accepted tags vanish from the text, while rejected ones must come back character for
    // character. A missing closing tag is no reason to reject: an unclosed size of 24 still
    // applies up to the end.
    const Case cases[] = {
        // plain and simple tags
        {"Par 3", {{"Par 3"}}, {}},
        {"<size=24>big</size> small", {{"big", 24.0f}, {" small"}}, {}},
        {"<size=\"24\">quoted</size>", {{"quoted", 24.0f}}, {}},
        {"<size=150%>half again</size>", {{"half again", std::nullopt, 1.5f}}, {}},
        {"<color=#FF8A3D>orange</color>", {{"orange", std::nullopt, 1, 0xFF8A3D}}, {}},
        {"<color=\"#f80\">short hex</color>", {{"short hex", std::nullopt, 1, 0xFF8800}}, {}},
        {"<COLOR=white>names, any case</Color>", {{"names, any case", std::nullopt, 1, 0xFFFFFF}}, {}},
        {"<b>bold</b>", {{"bold", std::nullopt, 1, std::nullopt, true}}, {}},
        {"see <link=\"https://example.org\">here</link>.",
         {{"see "}, {"here", std::nullopt, 1, std::nullopt, false, 0}, {"."}},
         {"https://example.org"}},
        // nesting: the innermost wins, closing pops only its own kind
        {"<size=40><b>a<size=20>b</size>c</b></size>",
         {{"a", 40.0f, 1, std::nullopt, true}, {"b", 20.0f, 1, std::nullopt, true}, {"c", 40.0f, 1, std::nullopt, true}},
         {}},
        {"<b><color=#000000>x</b>y</color>",
         {{"x", std::nullopt, 1, 0x000000, true}, {"y", std::nullopt, 1, 0x000000}},
         {}},
        {"<size=40><size=50%>relative to the outer size</size></size>", {{"relative to the outer size", 20.0f}}, {}},
        {"<link=a>1</link><link=a>2</link>",
         {{"1", std::nullopt, 1, std::nullopt, false, 0}, {"2", std::nullopt, 1, std::nullopt, false, 1}},
         {"a", "a"}},
        // malformed: stays text
        {"<size=24>never closed", {{"never closed", 24.0f}}, {}},
        {"</b>stray close", {{"</b>stray close"}}, {}},
        {"<i>unknown</i>", {{"<i>unknown</i>"}}, {}},
        {"<size=big>no number</size>", {{"<size=big>no number</size>"}}, {}},
        {"<color=#GG0000>bad hex</color>", {{"<color=#GG0000>bad hex</color>"}}, {}},
        {"<size=24 no end", {{"<size=24 no end"}}, {}},
        {"<link=\"unterminated>x", {{"<link=\"unterminated>x"}}, {}},
        {"a < b > c", {{"a < b > c"}}, {}},
        {"<>", {{"<>"}}, {}},
        {"<b=1>value on b</b>", {{"<b=1>value on b</b>"}}, {}},
        // sizes are clamped
        {"<size=99999999>huge</size>", {{"huge", kMaxFontSize}}, {}},
        {"<size=0>tiny</size>", {{"tiny", kMinFontSize}}, {}},
        {"<size=100000%>huge relative</size>", {{"huge relative", std::nullopt, 100.0f}}, {}},
        // characters
        {"line\none\ttab", {{"line\none tab"}}, {}},
        {"bad \xFF\xFE utf8 \xE2\x82", {{"bad \xEF\xBF\xBD\xEF\xBF\xBD utf8 \xEF\xBF\xBD"}}, {}},
        {"\xE2\x82\xAC and \xF0\x9F\x8F\x8C", {{"\xE2\x82\xAC and \xF0\x9F\x8F\x8C"}}, {}},
        {"", {}, {}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.markup);
        const RichText rt = ParseRichText(t.markup);
        RichText expected;
        for (const R& r : t.runs) {
            TextRun run;
            // The expected text goes through the decoder as well, so the invalid UTF-8 case spells
            // out its replacement characters: one each for FF and FE, and a single one for the
            // cut-off pair E2 82.
            run.text = DecodeUtf8(r.text);
            run.size = r.size;
            run.sizeScale = r.scale;
            if (r.rgb) run.color = Color::Hex(*r.rgb);
            run.bold = r.bold;
            run.link = r.link;
            expected.runs.push_back(run);
        }
        // Compared before the count, since the assertion below leaves the whole test at once and
        // the two listings show which run is extra or absent.
        EXPECT_EQ(Describe(rt), Describe(expected));
        ASSERT_EQ(rt.runs.size(), expected.runs.size());
        for (std::size_t i = 0; i < rt.runs.size(); ++i) {
            // A colour present on one side only has already failed in the listing; the guard keeps
            // an empty optional from being dereferenced.
            if (expected.runs[i].color && rt.runs[i].color) {
                EXPECT_NEAR(rt.runs[i].color->r, expected.runs[i].color->r, 1e-6f);
                EXPECT_NEAR(rt.runs[i].color->g, expected.runs[i].color->g, 1e-6f);
                EXPECT_NEAR(rt.runs[i].color->b, expected.runs[i].color->b, 1e-6f);
            }
        }
        // Ids are kept per link and not merged: two links with id "a" give the list "a", "a", with
        // runs pointing at 0 and 1.
        EXPECT_EQ(rt.linkIds, t.links);
    }
}

TEST(RichText, DeepNestingBeyondTheLimitIsText) {
    std::string markup;
    // None of these tags is closed, so the nesting depth only grows and passes the limit by
    // exactly eight.
    for (int i = 0; i < kMaxNesting + 8; ++i) markup += "<b>";
    markup += "x";
    const RichText rt = ParseRichText(markup);
    // The first kMaxNesting tags apply, the rest are shown as written.
    std::string expected;
    for (int i = 0; i < 8; ++i) expected += "<b>";
    EXPECT_EQ(rt.PlainText(), expected + "x");
    // An assertion, because back() on an empty vector is undefined.
    ASSERT_FALSE(rt.runs.empty());
    // Tags refused for depth must not undo the bold already in force.
    EXPECT_TRUE(rt.runs.back().bold);
}

TEST(RichText, LongHostileInputStaysLinear) {
    // A megabyte of unfinished tags parses (this would take minutes if each '<' rescanned
    // the rest of the text).
    std::string markup(1 << 20, '<');
    // Gives "<=<<=<<=<" and so on. With no '>' anywhere, no tag can ever be completed, so each '<'
    // is a fresh search for an end that does not exist.
    for (std::size_t i = 1; i < markup.size(); i += 3) markup[i] = '=';
    const RichText rt = ParseRichText(markup);
    // Every character is ASCII and must survive as text, so the length comes out unchanged.
    EXPECT_EQ(rt.PlainText().size(), markup.size());
}

}  // namespace
}  // namespace engine
