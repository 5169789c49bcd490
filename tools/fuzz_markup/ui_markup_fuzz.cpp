// libFuzzer target: label markup from anywhere (the remote news text is one source) must
// parse and lay out without crashing, hanging or growing without bound, with sizes in range.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/core/log.h"
#include "engine/ui/font_library.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text_layout.h"

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "ui_markup_fuzz: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::TextureStore* textures = [] {
        engine::Log::SetEchoToStderr(false);
        return new engine::TextureStore();
    }();
    static engine::FontLibrary* fonts = new engine::FontLibrary(*textures);
    if (size > 4096) return 0;  // labels are short; long inputs only slow the search

    const std::string_view markup(reinterpret_cast<const char*>(data), size);
    const engine::RichText rt = engine::ParseRichText(markup);
    // Every input byte becomes at most one replacement character (3 bytes of UTF-8).
    Check(rt.PlainText().size() <= size * 3, "text grew beyond the input");
    for (const engine::TextRun& run : rt.runs) {
        Check(!run.text.empty(), "empty run");
        if (run.size) Check(*run.size >= engine::kMinFontSize && *run.size <= engine::kMaxFontSize, "size out of range");
        Check(run.sizeScale >= 0.01f && run.sizeScale <= 100.0f, "relative size out of range");
        Check(run.link < static_cast<int>(rt.linkIds.size()), "link index out of range");
        for (char32_t c : run.text) Check(c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF), "invalid codepoint");
    }

    engine::TextStyle style;
    style.fontSize = 36;
    style.pixelsPerUnit = 1.5f;
    style.alignment = static_cast<engine::TextAlignment>(size % 9);
    const engine::TextLayout layout = engine::LayoutText(rt, style, {600, 200}, *fonts);
    Check(std::isfinite(layout.size.x) && std::isfinite(layout.size.y), "layout size not finite");
    for (const engine::LaidOutGlyph& g : layout.glyphs)
        Check(std::isfinite(g.quad.x) && std::isfinite(g.quad.y) && g.quad.width >= 0 && g.quad.height >= 0,
              "bad glyph quad");
    return 0;
}
