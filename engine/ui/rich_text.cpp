/*
 * Turns markup into runs of decoded text that share one style, and converts between UTF-8 and code
 * points. ParseRichText scans the bytes for '<', lets ReadTag judge whether a tag starts there,
 * and tracks open tags by kind, the innermost of each giving the current style. A tag takes effect
 * only if its kind is known, its value is acceptable and nesting allows it; otherwise its
 * characters remain text. Bytes are decoded only once a stretch of text is complete, so tag
 * matching works on the raw input.
 */
#include "engine/ui/rich_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace engine {
namespace {

constexpr std::size_t kMaxTagLength = 256;  // longer "<...>" spans are text

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<Color> ParseColor(std::string_view v) {
    if (!v.empty() && v[0] == '#') {
        v.remove_prefix(1);
        if (v.size() != 3 && v.size() != 6 && v.size() != 8) return std::nullopt;
        int d[8] = {};
        for (std::size_t i = 0; i < v.size(); ++i)
            if ((d[i] = HexDigit(v[i])) < 0) return std::nullopt;
        auto ch = [](int hi, int lo) { return static_cast<float>(hi * 16 + lo) / 255.0f; };
        // Three-digit colors double each digit: #F80 gives 15 * 16 + 15 = 255, 8 * 16 + 8 = 136
        // and 0.
        if (v.size() == 3) return Color(ch(d[0], d[0]), ch(d[1], d[1]), ch(d[2], d[2]), 1.0f);
        return Color(ch(d[0], d[1]), ch(d[2], d[3]), ch(d[4], d[5]), v.size() == 8 ? ch(d[6], d[7]) : 1.0f);
    }
    const std::string name = Lower(v);
    struct Named {
        const char* name;
        unsigned rgb;
    };
    static constexpr Named kNames[] = {{"white", 0xFFFFFF}, {"black", 0x000000}, {"red", 0xFF0000},
                                       {"green", 0x00FF00}, {"blue", 0x0000FF},  {"yellow", 0xFFFF00},
                                       {"orange", 0xFF8000}, {"grey", 0x808080}, {"gray", 0x808080}};
    for (const Named& n : kNames)
        if (name == n.name) return Color::Hex(n.rgb);
    return std::nullopt;
}

/// A plain decimal number ("24", "12.5") with an optional "%" after it.
bool ParseNumber(std::string_view v, float& out, bool& percent) {
    percent = false;
    if (!v.empty() && v.back() == '%') {
        percent = true;
        v.remove_suffix(1);
    }
    // Twelve characters at most keep the value far inside float range. Signs, exponents and a
    // second dot fail in the loop below, and a lone dot fails for want of a digit.
    if (v.empty() || v.size() > 12) return false;
    double value = 0, frac = 0.1;
    bool dot = false, digits = false;
    for (char c : v) {
        if (c == '.' && !dot) {
            dot = true;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            if (dot) {
                // frac is the weight of the next decimal place: in 12.5 the 5 adds 5 * 0.1 to 12.
                value += (c - '0') * frac;
                frac *= 0.1;
            } else {
                value = value * 10 + (c - '0');
            }
        } else {
            return false;
        }
    }
    if (!digits) return false;
    out = static_cast<float>(value);
    return std::isfinite(out);
}

struct Tag {
    bool closing = false;
    std::string name;   // lower case
    std::string value;  // unquoted
    bool hasValue = false;
};

/// Parses "<...>" starting at text[pos] == '<'. Returns the length of the tag, 0 if it is
/// not a well-formed tag.
std::size_t ReadTag(std::string_view text, std::size_t pos, Tag& tag) {
    std::size_t i = pos + 1;
    // The limit counts both brackets, and bounds how far a single '<' can make the parser look
    // ahead.
    const std::size_t end = std::min(text.size(), pos + kMaxTagLength);
    if (i < end && text[i] == '/') {
        tag.closing = true;
        ++i;
    }
    const std::size_t nameStart = i;
    while (i < end && std::isalpha(static_cast<unsigned char>(text[i]))) ++i;
    if (i == nameStart) return 0;
    tag.name = Lower(text.substr(nameStart, i - nameStart));
    if (i < end && text[i] == '=' && !tag.closing) {
        ++i;
        tag.hasValue = true;
        if (i < end && text[i] == '"') {
            const std::size_t vs = ++i;
            while (i < end && text[i] != '"' && text[i] != '<' && text[i] != '>' && text[i] != '\n') ++i;
            if (i >= end || text[i] != '"') return 0;
            tag.value = std::string(text.substr(vs, i - vs));
            ++i;
        } else {
            const std::size_t vs = i;
            // An unquoted value ends at a space, and the check for '>' then rejects the tag, so
            // values with spaces need quotes.
            while (i < end && text[i] != '>' && text[i] != '<' && text[i] != '"' && text[i] != ' ' && text[i] != '\n')
                ++i;
            tag.value = std::string(text.substr(vs, i - vs));
        }
    }
    if (i >= end || text[i] != '>') return 0;
    return i + 1 - pos;
}

// Text is cut only at the ASCII brackets of a tag, so no valid multi-byte sequence is split
// between two calls. Tabs become spaces before the control test, which would drop them.
void AppendDecoded(std::u32string& out, std::string_view bytes) {
    for (char32_t c : DecodeUtf8(bytes)) {
        if (c == U'\t') c = U' ';
        if (c < 0x20 && c != U'\n') continue;
        if (c == 0x7F) continue;
        out.push_back(c);
    }
}

}  // namespace

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        int len = 0;
        // min is the smallest value that needs len bytes; anything lower is an overlong form, such
        // as C0 80 for 0, and is refused below.
        char32_t cp = 0, min = 0;
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        } else if ((b0 & 0xE0) == 0xC0) {
            len = 2, cp = b0 & 0x1F, min = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            len = 3, cp = b0 & 0x0F, min = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            len = 4, cp = b0 & 0x07, min = 0x10000;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        int k = 1;
        for (; k < len && i + static_cast<std::size_t>(k) < s.size(); ++k) {
            const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((b & 0xC0) != 0x80) break;
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (b & 0x3F);
        }
        if (k < len || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            // Skips the lead byte and the continuation bytes read, but not the byte that broke the
            // sequence: E2 82 41 yields one U+FFFD and then 'A'.
            i += static_cast<std::size_t>(std::max(k, 1));
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

// Picks the byte length from the value alone and does no checking, so the input should hold valid
// code points, as DecodeUtf8's output does.
std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string RichText::PlainText() const {
    std::u32string all;
    for (const TextRun& r : runs) all += r.text;
    return EncodeUtf8(all);
}

RichText ParseRichText(std::string_view markup) {
    RichText result;
    struct SizeEntry {
        std::optional<float> size;
        float scale;
    };
    // The innermost open tag is last in each stack. Bold carries no value, so a count is enough;
    // depth adds up all four kinds against kMaxNesting.
    std::vector<SizeEntry> sizes;
    std::vector<Color> colors;
    std::vector<int> links;
    int bold = 0;
    auto depth = [&] { return static_cast<int>(sizes.size() + colors.size() + links.size()) + bold; };

    TextRun current;
    auto style = [&] {
        TextRun r;
        if (!sizes.empty()) {
            r.size = sizes.back().size;
            r.sizeScale = sizes.back().scale;
        }
        if (!colors.empty()) r.color = colors.back();
        r.bold = bold > 0;
        r.link = links.empty() ? -1 : links.back();
        return r;
    };
    // Must run before a stack changes, since current still holds the old style. Empty runs are
    // dropped, so a bold pair with nothing inside adds none.
    auto flush = [&] {
        if (!current.text.empty()) result.runs.push_back(current);
        current = style();
    };
    current = style();

    std::size_t textStart = 0;
    std::size_t i = 0;
    auto emitText = [&](std::size_t upTo) {
        if (upTo > textStart) AppendDecoded(current.text, markup.substr(textStart, upTo - textStart));
    };
    while (i < markup.size()) {
        if (markup[i] != '<') {
            ++i;
            continue;
        }
        Tag tag;
        const std::size_t len = ReadTag(markup, i, tag);
        bool applied = false;
        if (len > 0) {
            // Only opening tags are limited; closing ones must still work at full depth.
            const bool canOpen = depth() < kMaxNesting;
            if (!tag.closing) {
                if (tag.name == "size" && tag.hasValue && canOpen) {
                    float v = 0;
                    bool percent = false;
                    if (ParseNumber(tag.value, v, percent)) {
                        emitText(i);
                        flush();
                        const SizeEntry outer = sizes.empty() ? SizeEntry{std::nullopt, 1.0f} : sizes.back();
                        SizeEntry e;
                        if (percent) {
                            e = outer;
                            // A percentage multiplies the enclosing entry: 50% inside 150% gives
                            // scale 0.75. Inside an absolute 24, 150% becomes size 36 with scale
                            // 1, so an entry with a size always carries scale 1.
                            e.scale = std::clamp(outer.scale * v / 100.0f, 0.01f, 100.0f);
                            if (e.size) {
                                e.size = std::clamp(*e.size * e.scale, kMinFontSize, kMaxFontSize);
                                e.scale = 1.0f;
                            }
                        } else {
                            e = {std::clamp(v, kMinFontSize, kMaxFontSize), 1.0f};
                        }
                        sizes.push_back(e);
                        applied = true;
                    }
                } else if (tag.name == "color" && tag.hasValue && canOpen) {
                    if (auto c = ParseColor(tag.value)) {
                        emitText(i);
                        flush();
                        colors.push_back(*c);
                        applied = true;
                    }
                } else if (tag.name == "b" && !tag.hasValue && canOpen) {
                    emitText(i);
                    flush();
                    ++bold;
                    applied = true;
                } else if (tag.name == "link" && tag.hasValue && canOpen) {
                    emitText(i);
                    flush();
                    // The index is taken before the id is added, so it points at the new entry.
                    // Repeated ids get separate entries, which keeps two links with the same id
                    // distinguishable.
                    links.push_back(static_cast<int>(result.linkIds.size()));
                    result.linkIds.push_back(tag.value);
                    applied = true;
                }
            } else {
                // Text up to the tag is emitted before the pop so it keeps the style being closed.
                // Only the matching kind is popped: a color opened inside bold outlives the bold's
                // closing tag.
                auto close = [&](auto& stack) {
                    if (stack.empty()) return false;
                    emitText(i);
                    flush();
                    stack.pop_back();
                    return true;
                };
                if (tag.name == "size") applied = close(sizes);
                else if (tag.name == "color") applied = close(colors);
                else if (tag.name == "link") applied = close(links);
                else if (tag.name == "b" && bold > 0) {
                    emitText(i);
                    flush();
                    --bold;
                    applied = true;
                }
            }
        }
        if (applied) {
            i += len;
            textStart = i;
            // flush took the style from the stacks as they were before this tag, so it has to be
            // taken again now.
            current = style();
        } else {
            // textStart is left alone, so the '<' joins the surrounding text, and a real tag may
            // still start at the next character.
            ++i;  // the '<' stays text
        }
    }
    // Takes the text after the last applied tag; tags still open style it to the end.
    emitText(markup.size());
    if (!current.text.empty()) result.runs.push_back(current);
    return result;
}

}  // namespace engine
