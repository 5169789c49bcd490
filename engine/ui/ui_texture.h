#pragma once
// CPU-side images of the interface (the glyph atlas and sprite sheets) and the store that
// names them for the draw list. The renderer's overlay pass uploads a texture whenever its
// `version` differs from the one it uploaded last; the toolkit bumps it on every change.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/ui_draw_list.h"

namespace engine {

enum class PixelFormat { Alpha8, RGBA8 };

struct Bitmap {
    int width = 0, height = 0;
    PixelFormat format = PixelFormat::RGBA8;
    /// Rows from the bottom of the image up (texture coordinate v = 0 is row 0).
    std::vector<std::uint8_t> pixels;
    /// Bumped on every change of size or pixels; the uploader compares it.
    std::uint64_t version = 1;
    /// Linear filtering when true (photos, glyphs drawn at their own size); nearest when false.
    bool smooth = true;

    int BytesPerPixel() const { return format == PixelFormat::Alpha8 ? 1 : 4; }
    void Resize(int w, int h, PixelFormat f);
};

/// A region of a texture drawn by Image. Sizes are pixels of the texture; `border` (left,
/// bottom, right, top) marks the parts that keep their size when nine-sliced.
struct Sprite {
    std::string name;
    TextureId texture = kWhiteTexture;
    Vec2 pixelSize{1, 1};
    Vec2 uv0{0, 0}, uv1{1, 1};
    Vec4 border{0, 0, 0, 0};
    /// Texture pixels per canvas unit: the native size is pixelSize / pixelsPerUnit.
    float pixelsPerUnit = 1.0f;
};

class TextureStore {
public:
    TextureStore();
    /// Takes the bitmap and names it. Ids are never reused while the store lives.
    TextureId Add(Bitmap bitmap);
    /// Null for an unknown id.
    Bitmap* Get(TextureId id);
    const Bitmap* Get(TextureId id) const;
    /// Every id in use, in creation order (the white texture first).
    std::vector<TextureId> Ids() const;

private:
    std::vector<std::unique_ptr<Bitmap>> bitmaps_;
};

/// Loads a PNG (or any format stb_image reads) into a new texture and returns the sprite
/// covering all of it. A missing or unreadable file logs "UI: cannot load image ..." and
/// gives an empty optional-like sprite on the white texture with `name` empty.
Sprite LoadSprite(TextureStore& store, const std::string& path);

}  // namespace engine
