#pragma once
// PixelImage: RGBA8 pixels read back from the renderer, rows bottom to top (pixel (0,0) is the
// bottom-left corner, like every screen position of the engine).

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct PixelImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    /// The pixel at (x, y), clamped to the picture; channels 0..1 (sRGB as stored).
    Color At(int x, int y) const;
};

/// Writes a PNG (top row first, as PNG viewers expect). Logs and returns false on failure.
bool WritePng(const std::filesystem::path& path, const PixelImage& image);
/// Reads a PNG into an PixelImage (bottom row first). Returns an empty image on failure.
PixelImage ReadPng(const std::filesystem::path& path);

}  // namespace engine
