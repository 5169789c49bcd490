#pragma once
// Fonts of the interface: FreeType faces found in the system's font folders, and the glyph
// atlas they are rasterised into.
//
// Glyphs are rasterised at the pixel size they take on screen (a label's size in canvas
// units times the canvas scale), so text stays crisp from a small phone to a 4K window;
// sizes above kMaxRasterPixels are drawn scaled up from that size. The atlas is one Alpha8
// bitmap in the UI texture store; it grows from 1024 to 2048 pixels square and, once full,
// starts over (its `generation` changes, and labels lay themselves out again).
//
// The game's faces: Comfortaa (regular and bold) for text and Material Icons for icon
// glyphs. A codepoint missing from the text face is looked up in the icon face, so an icon
// can sit inside any label ("\uE8B8 Settings"). A missing font file is one error line
// naming the file and the folders searched; text in that face then draws nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/ui_texture.h"

namespace engine {

inline constexpr int kMaxRasterPixels = 256;

/// Where a glyph sits relative to the pen on the baseline, in pixels (y up).
struct GlyphInfo {
    float advance = 0;
    Vec2 offset{0, 0};   // bottom-left of the bitmap from the pen position
    Vec2 size{0, 0};     // bitmap size; zero for a space
    Vec2 uv0{0, 0}, uv1{0, 0};
};

struct FontMetrics {
    float ascender = 0;   // pixels above the baseline
    float descender = 0;  // pixels below the baseline (positive)
    float lineHeight = 0; // baseline to baseline
};

class FontFace;

class FontLibrary {
public:
    enum class Style { Regular, Bold };

    explicit FontLibrary(TextureStore& textures);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    /// The folders searched, in order: $MINIGOLF_FONT_DIR, ~/.local/share/fonts,
    /// /usr/local/share/fonts, /usr/share/fonts (each searched recursively).
    static std::vector<std::string> SearchFolders();
    /// Full path of a font file found by name ("Comfortaa-Regular.ttf"), or "".
    static std::string FindFontFile(std::string_view fileName);

    /// Replaces the text or icon faces (by file name). False, with an error line, when the
    /// file is not found or not a font; the old face stays then.
    bool SetTextFonts(std::string_view regularFile, std::string_view boldFile);
    bool SetIconFont(std::string_view file);
    bool hasTextFont() const;
    bool HasGlyph(char32_t codepoint) const;

    /// The glyph of a codepoint at a pixel size, rasterised into the atlas on first use.
    /// Null when no face has it and there is no replacement either.
    const GlyphInfo* Glyph(char32_t codepoint, Style style, int pixelSize);
    FontMetrics Metrics(Style style, int pixelSize);

    TextureId atlasTexture() const { return atlasTexture_; }
    /// Changes whenever glyphs already handed out lose their place in the atlas.
    std::uint64_t atlasGeneration() const { return generation_; }

private:
    struct Key {
        std::uint64_t v;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const { return std::hash<std::uint64_t>()(k.v); }
    };
    FontFace* FaceFor(char32_t codepoint, Style style, unsigned& glyphIndex) const;
    bool Pack(int w, int h, int& x, int& y);
    void ResetAtlas(int size);

    void* ft_ = nullptr;  // FT_Library
    TextureStore& textures_;
    std::unique_ptr<FontFace> regular_, bold_, icons_;
    std::unordered_map<Key, GlyphInfo, KeyHash> glyphs_;
    TextureId atlasTexture_ = kWhiteTexture;
    std::uint64_t generation_ = 1;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
};

}  // namespace engine
