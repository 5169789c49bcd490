#pragma once
// Rich-text markup of labels, parsed into styled runs.
//
// Tags (names are case-insensitive, values may be quoted with "):
//   <size=24> <size="24">  font size in canvas units;  <size=150%>  relative to the
//                          enclosing size. Clamped to [kMinFontSize, kMaxFontSize].
//   <color=#RRGGBB> (also #RGB, #RRGGBBAA and a few names: white, black, red, green,
//                          blue, yellow, orange, grey)
//   <b>                    bold
//   <link="id"> <link=id>  a link; the label can tell which link is under a point
// each closed by </size>, </color>, </b>, </link>. A closing tag closes the innermost
// open tag of its own kind; tags left open run to the end of the text.
//
// Anything that is not one of these tags is text: unknown tags, malformed tags, a closing
// tag with nothing to close, and tags beyond kMaxNesting open at once. Invalid UTF-8
// becomes U+FFFD; control characters other than newline are dropped (tab: a space). The
// parser is linear in the input and never fails.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

inline constexpr float kMinFontSize = 1.0f;
inline constexpr float kMaxFontSize = 300.0f;
inline constexpr int kMaxNesting = 32;

struct TextRun {
    std::u32string text;
    /// Absolute size in canvas units, or empty: the label's own size × `sizeScale`.
    std::optional<float> size;
    float sizeScale = 1.0f;
    std::optional<Color> color;
    bool bold = false;
    int link = -1;  // index into RichText::linkIds, or -1
    bool operator==(const TextRun&) const = default;
};

struct RichText {
    std::vector<TextRun> runs;
    std::vector<std::string> linkIds;  // one entry per <link> opened, in order
    /// The text without markup, as UTF-8.
    std::string PlainText() const;
};

RichText ParseRichText(std::string_view markup);

/// Decodes UTF-8, replacing each invalid sequence with U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace engine
