/*
 * Holds the interface's images in memory and decodes image files into them through stb_image. The
 * store only appends, so a texture id is simply an index into its list, and the constructor fills
 * slot 0 with a single white pixel. LoadSprite decodes into a Bitmap, moves that into the store
 * and returns a sprite carrying the new id.
 */
#include "engine/ui/ui_texture.h"

#include "engine/core/log.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace engine {

void Bitmap::Resize(int w, int h, PixelFormat f) {
    width = w;
    height = h;
    format = f;
    // The format must be set before this, since BytesPerPixel reads it: 2 by 3 gives 24 zero bytes
    // in RGBA8, 6 in Alpha8.
    pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * static_cast<std::size_t>(BytesPerPixel()), 0);
    ++version;
}

TextureStore::TextureStore() {
    Bitmap white;
    white.Resize(1, 1, PixelFormat::RGBA8);
    white.pixels = {255, 255, 255, 255};
    white.smooth = false;
    Add(std::move(white));
}

TextureId TextureStore::Add(Bitmap bitmap) {
    // Each bitmap has its own allocation, so pointers from Get stay valid when the vector grows.
    bitmaps_.push_back(std::make_unique<Bitmap>(std::move(bitmap)));
    return static_cast<TextureId>(bitmaps_.size() - 1);
}

Bitmap* TextureStore::Get(TextureId id) { return id < bitmaps_.size() ? bitmaps_[id].get() : nullptr; }
const Bitmap* TextureStore::Get(TextureId id) const { return id < bitmaps_.size() ? bitmaps_[id].get() : nullptr; }

std::vector<TextureId> TextureStore::Ids() const {
    std::vector<TextureId> ids;
    for (std::size_t i = 0; i < bitmaps_.size(); ++i) ids.push_back(static_cast<TextureId>(i));
    return ids;
}

Sprite LoadSprite(TextureStore& store, const std::string& path) {
    int w = 0, h = 0, n = 0;
    stbi_set_flip_vertically_on_load(1);  // bottom row first, as Bitmap keeps it
    // The final 4 forces four channels, matching RGBA8 whatever the file holds.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        Log::Error("UI: cannot load image " + path + ": " + stbi_failure_reason());
        return {};
    }
    Bitmap bmp;
    bmp.Resize(w, h, PixelFormat::RGBA8);
    std::copy(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, bmp.pixels.begin());
    stbi_image_free(data);
    Sprite s;
    const auto slash = path.find_last_of('/');
    s.name = slash == std::string::npos ? path : path.substr(slash + 1);
    s.texture = store.Add(std::move(bmp));
    s.pixelSize = {static_cast<float>(w), static_cast<float>(h)};
    return s;
}

}  // namespace engine
