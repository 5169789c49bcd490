/*
 * Looks up single pixels and moves pictures to and from PNG files with the stb libraries, whose
 * implementations are compiled here and may be compiled in just one source file. Memory holds the
 * bottom row first and PNG the top row, so writing and reading both flip.
 */
#include "engine/render/image.h"

#include <algorithm>

#include "engine/core/log.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb_image.h>
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

Color PixelImage::At(int x, int y) const {
    if (empty()) return {0, 0, 0, 0};
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    // Four bytes a pixel, row after row: in a picture 4 wide, (1, 2) is pixel 9 and starts at byte
    // 36.
    const std::uint8_t* p = &rgba[static_cast<std::size_t>((y * width + x) * 4)];
    return {static_cast<float>(p[0]) / 255.0f, static_cast<float>(p[1]) / 255.0f, static_cast<float>(p[2]) / 255.0f,
            static_cast<float>(p[3]) / 255.0f};
}

bool WritePng(const std::filesystem::path& path, const PixelImage& image) {
    if (image.empty()) {
        Log::Error("Render: no picture to write to " + path.string());
        return false;
    }
    stbi_flip_vertically_on_write(1);
    const int ok = stbi_write_png(path.string().c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4);
    if (!ok) Log::Error("Render: cannot write " + path.string());
    return ok != 0;
}

PixelImage ReadPng(const std::filesystem::path& path) {
    int w = 0, h = 0, n = 0;
    stbi_set_flip_vertically_on_load(1);
    // The last argument asks for four channels whatever the file holds, so n is not used for the
    // size.
    unsigned char* data = stbi_load(path.string().c_str(), &w, &h, &n, 4);
    PixelImage img;
    if (!data) return img;
    img.width = w;
    img.height = h;
    img.rgba.assign(data, data + static_cast<std::size_t>(w * h * 4));
    stbi_image_free(data);
    return img;
}

}  // namespace engine
