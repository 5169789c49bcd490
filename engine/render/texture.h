#pragma once
// Texture: pixels in CPU memory that the renderer uploads on first use and again after
// MarkChanged(). Shared by materials and overlay draws through shared_ptr; the GPU copy
// goes when the last owner lets go.

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

enum class TextureFormat {
    RGBA8,   // 4 bytes per pixel, straight (not premultiplied) alpha
    Alpha8,  // 1 byte per pixel, read as white with that alpha (glyph atlases, masks)
};

class Texture {
public:
    /// A texture of this size filled with zeros. Rows run bottom to top.
    static std::shared_ptr<Texture> Create(int width, int height, TextureFormat format = TextureFormat::RGBA8);

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    int bytesPerPixel() const { return format_ == TextureFormat::RGBA8 ? 4 : 1; }
    std::vector<std::uint8_t>& pixels() { return pixels_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    /// Linear filtering (default) or nearest.
    bool filterLinear = true;
    /// Repeat outside 0..1 (default) or clamp to the edge.
    bool repeat = true;

    /// Call after changing pixels so the renderer uploads them again.
    void MarkChanged() { ++revision_; }
    std::uint64_t id() const { return id_; }
    std::uint64_t revision() const { return revision_; }

private:
    Texture() = default;
    int width_ = 0, height_ = 0;
    TextureFormat format_ = TextureFormat::RGBA8;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t id_ = 0;
    std::uint64_t revision_ = 0;
};

}  // namespace engine
