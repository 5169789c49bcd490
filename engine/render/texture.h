#pragma once
// Texture: pixels in CPU memory that the renderer uploads on first use and again after
// MarkChanged() (and again whenever the GPU lost them: a lost context). Shared by materials
// and overlay draws through shared_ptr; the GPU copy goes when the last owner lets go.
//
// The pixels are the texture's own, or borrowed from an image kept elsewhere (the
// interface's bitmaps), so that the CPU holds one copy of each picture, not two.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine {

enum class TextureFormat {
    RGBA8,   // 4 bytes per pixel, straight (not premultiplied) alpha
    Alpha8,  // 1 byte per pixel, drawn by the overlay as white with that alpha (glyph atlases, masks)
};

class Texture {
public:
    /// A texture of this size filled with zeros. Rows run bottom to top.
    static std::shared_ptr<Texture> Create(int width, int height, TextureFormat format = TextureFormat::RGBA8);

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    int bytesPerPixel() const { return format_ == TextureFormat::RGBA8 ? 4 : 1; }
    /// The texture's own pixels (empty while it borrows).
    std::vector<std::uint8_t>& pixels() { return pixels_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    /// From now on uploads read width x height pixels at `data`, which the owner keeps alive
    /// and in place for as long as this texture may be drawn; null goes back to its own.
    /// Call it again (and MarkChanged) when the owner's pixels move or change.
    void BorrowPixels(const std::uint8_t* data) {
        borrowed_ = data;
        if (data) std::vector<std::uint8_t>().swap(pixels_);
    }
    /// What an upload reads: the borrowed pixels or the texture's own.
    std::span<const std::uint8_t> data() const {
        if (borrowed_) return {borrowed_, static_cast<std::size_t>(width_) * height_ * bytesPerPixel()};
        return pixels_;
    }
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
    const std::uint8_t* borrowed_ = nullptr;
    std::uint64_t id_ = 0;
    std::uint64_t revision_ = 0;
};

}  // namespace engine
