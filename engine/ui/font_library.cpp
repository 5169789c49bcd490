/*
 * Finds font files and draws glyphs on demand with FreeType into one shared Alpha8 atlas texture.
 * Glyph chooses a face, looks in the cache, and on a miss renders the glyph, packs it and copies
 * its pixels. ResetAtlas empties the cache and raises generation_; glyph pointers and texture
 * coordinates obtained before that are no longer valid. If FreeType does not start, no face is
 * loaded: Glyph returns null and Metrics returns estimates.
 */
#include "engine/ui/font_library.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"

namespace engine {

// Owns one FT_Face; copying is deleted so that FT_Done_Face runs once. The face has a single
// current size shared by its users, so SetSize must come before reading metrics or loading a
// glyph.
class FontFace {
public:
    FontFace(FT_Face f, std::string p, unsigned i) : face(f), path(std::move(p)), id(i) {}
    ~FontFace() { FT_Done_Face(face); }
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool SetSize(int px) {
        if (px == currentSize) return true;
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px)) != 0) return false;
        currentSize = px;
        return true;
    }

    FT_Face face;
    std::string path;
    unsigned id;
    int currentSize = -1;
};

namespace {

constexpr int kInitialAtlas = 1024;
constexpr int kMaxAtlas = 2048;

FT_Library Ft(void* p) { return static_cast<FT_Library>(p); }

std::unique_ptr<FontFace> OpenFace(void* ft, std::string_view fileName, unsigned id) {
    const std::string path = FontLibrary::FindFontFile(fileName);
    if (path.empty()) {
        std::string folders;
        for (const std::string& f : FontLibrary::SearchFolders()) folders += (folders.empty() ? "" : ", ") + f;
        Log::Error("UI: font file '" + std::string(fileName) + "' not found in " + folders);
        return nullptr;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(Ft(ft), path.c_str(), 0, &face) != 0 || !face) {
        Log::Error("UI: '" + path + "' is not a font FreeType can read");
        return nullptr;
    }
    return std::make_unique<FontFace>(face, path, id);
}

}  // namespace

FontLibrary::FontLibrary(TextureStore& textures) : textures_(textures) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        Log::Error("UI: FreeType failed to start; text will not be drawn");
        lib = nullptr;
    }
    ft_ = lib;
    // The texture is added before the fonts are set, because SetTextFonts reaches ResetAtlas,
    // which resizes it.
    Bitmap atlas;
    atlas.Resize(kInitialAtlas, kInitialAtlas, PixelFormat::Alpha8);
    atlasTexture_ = textures_.Add(std::move(atlas));
    if (ft_) {
        SetTextFonts("Comfortaa-Regular.ttf", "Comfortaa-Bold.ttf");
        SetIconFont("MaterialIcons-Regular.ttf");
    }
}

FontLibrary::~FontLibrary() {
    // Faces go first: FT_Done_FreeType destroys the faces that remain, and a later FT_Done_Face
    // would then use freed memory.
    regular_.reset();
    bold_.reset();
    icons_.reset();
    if (ft_) FT_Done_FreeType(Ft(ft_));
}

std::vector<std::string> FontLibrary::SearchFolders() {
    std::vector<std::string> folders;
    if (const char* env = std::getenv("MINIGOLF_FONT_DIR"); env && *env) folders.emplace_back(env);
    if (const char* home = std::getenv("HOME"); home && *home) folders.push_back(std::string(home) + "/.local/share/fonts");
    folders.emplace_back("/usr/local/share/fonts");
    folders.emplace_back("/usr/share/fonts");
    return folders;
}

std::string FontLibrary::FindFontFile(std::string_view fileName) {
    namespace fs = std::filesystem;
    for (const std::string& folder : SearchFolders()) {
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) continue;
        for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec)) {
            if (it->path().filename() == fileName && it->is_regular_file(ec)) return it->path().string();
        }
    }
    return {};
}

bool FontLibrary::SetTextFonts(std::string_view regularFile, std::string_view boldFile) {
    if (!ft_) return false;
    // The regular face is opened before anything is replaced, so a failure keeps the fonts in use.
    auto regular = OpenFace(ft_, regularFile, 0);
    if (!regular) return false;
    auto bold = OpenFace(ft_, boldFile, 1);  // without it, bold text uses the regular face
    regular_ = std::move(regular);
    bold_ = std::move(bold);
    // New faces reuse ids 0 and 1, so glyphs cached from the old ones would match the same keys
    // and must go.
    ResetAtlas(textures_.Get(atlasTexture_)->width);
    return true;
}

bool FontLibrary::SetIconFont(std::string_view file) {
    if (!ft_) return false;
    auto icons = OpenFace(ft_, file, 2);
    if (!icons) return false;
    icons_ = std::move(icons);
    ResetAtlas(textures_.Get(atlasTexture_)->width);
    return true;
}

bool FontLibrary::hasTextFont() const { return regular_ != nullptr; }

FontFace* FontLibrary::FaceFor(char32_t cp, Style style, unsigned& glyphIndex) const {
    FontFace* text = style == Style::Bold && bold_ ? bold_.get() : regular_.get();
    if (text && (glyphIndex = FT_Get_Char_Index(text->face, cp)) != 0) return text;
    if (icons_ && (glyphIndex = FT_Get_Char_Index(icons_->face, cp)) != 0) return icons_.get();
    glyphIndex = 0;
    return text;  // its .notdef box, so missing characters show up as such
}

bool FontLibrary::HasGlyph(char32_t cp) const {
    unsigned index = 0;
    return FaceFor(cp, Style::Regular, index) && index != 0;
}

void FontLibrary::ResetAtlas(int size) {
    Bitmap* atlas = textures_.Get(atlasTexture_);
    atlas->Resize(size, size, PixelFormat::Alpha8);
    glyphs_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    ++generation_;
}

// Fills shelves from left to right with a one pixel gap between glyphs. In a 1024 atlas with
// shelfX_ 1010, a glyph 20 wide needs 1031, so a new shelf starts; if the old one began at 0 and
// was 30 high, shelfY_ becomes 31 and the glyph lands at (1, 32).
bool FontLibrary::Pack(int w, int h, int& x, int& y) {
    const int size = textures_.Get(atlasTexture_)->width;
    if (shelfX_ + w + 1 > size) {
        shelfY_ += shelfHeight_ + 1;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (w + 1 > size || shelfY_ + h + 1 > size) return false;
    x = shelfX_ + 1;
    y = shelfY_ + 1;
    shelfX_ += w + 1;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

FontMetrics FontLibrary::Metrics(Style style, int px) {
    px = std::clamp(px, 1, kMaxRasterPixels);
    FontFace* f = style == Style::Bold && bold_ ? bold_.get() : regular_.get();
    const float p = static_cast<float>(px);
    if (!f || !f->SetSize(px)) return {p * 0.8f, p * 0.2f, p * 1.2f};
    const FT_Size_Metrics& m = f->face->size->metrics;
    // FreeType gives these in 1/64 pixel, with the descender negative below the baseline, hence
    // the sign.
    return {static_cast<float>(m.ascender) / 64.0f, static_cast<float>(-m.descender) / 64.0f,
            static_cast<float>(m.height) / 64.0f};
}

const GlyphInfo* FontLibrary::Glyph(char32_t cp, Style style, int px) {
    px = std::clamp(px, 1, kMaxRasterPixels);
    unsigned index = 0;
    FontFace* face = FaceFor(cp, style, index);
    if (!face) return nullptr;
    // Face id, size and glyph index share one number: id 1, 32 px and index 5 give
    // 0x0001002000000005. Bold text that falls back to the regular face gets that face's id, so
    // both styles share the entry.
    const Key key{(static_cast<std::uint64_t>(face->id) << 48) | (static_cast<std::uint64_t>(px) << 32) | index};
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;

    if (!face->SetSize(px)) return nullptr;
    if (FT_Load_Glyph(face->face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0) return nullptr;
    FT_GlyphSlot slot = face->face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_LIGHT) != 0) return nullptr;
    const FT_Bitmap& bm = slot->bitmap;
    GlyphInfo g;
    g.advance = static_cast<float>(slot->advance.x) / 64.0f;
    const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
    // A glyph without pixels, such as a space, takes no atlas room but is still cached for its
    // advance.
    if (w > 0 && h > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
        int x = 0, y = 0;
        if (!Pack(w, h, x, y)) {
            // Full: grow once, then start over. Glyphs handed out before are invalid now.
            const int size = textures_.Get(atlasTexture_)->width;
            // A 1024 atlas becomes 2048; one already at 2048 is only cleared. A glyph that does
            // not fit even then is not cached.
            ResetAtlas(std::min(size * 2, kMaxAtlas));
            if (!Pack(w, h, x, y)) return nullptr;
        }
        Bitmap* atlas = textures_.Get(atlasTexture_);
        for (int row = 0; row < h; ++row) {
            // FreeType's top row goes to the highest atlas row: with y 33 and h 10, row 0 lands on
            // 42 and row 9 on 33, so uv0 is the glyph's bottom left. Rows are stepped by pitch,
            // which may exceed the width.
            const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
            std::uint8_t* dst = atlas->pixels.data() +
                                static_cast<std::size_t>(y + h - 1 - row) * static_cast<std::size_t>(atlas->width) +
                                static_cast<std::size_t>(x);
            std::copy(src, src + w, dst);
        }
        ++atlas->version;
        const float as = static_cast<float>(atlas->width);
        g.size = {static_cast<float>(w), static_cast<float>(h)};
        // The offset leads from the pen on the baseline to the bottom left corner: a bitmap_top of
        // 20 with h 25 gives -5, below the baseline.
        g.offset = {static_cast<float>(slot->bitmap_left), static_cast<float>(slot->bitmap_top - h)};
        g.uv0 = {static_cast<float>(x) / as, static_cast<float>(y) / as};
        g.uv1 = {static_cast<float>(x + w) / as, static_cast<float>(y + h) / as};
        if (face == icons_.get()) {
            // Icons are drawn on the em square from the baseline up; centre them on the
            // middle of the capitals so they line up with the words beside them.
            g.offset.y = std::round(0.36f * static_cast<float>(px) - g.size.y * 0.5f);
        }
    }
    return &glyphs_.emplace(key, g).first->second;
}

}  // namespace engine
