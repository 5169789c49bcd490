#pragma once
// OverlayBatch: the 2D drawing list that the interface toolkit fills after the 3D view.
//
// Coordinates are screen pixels from the bottom-left corner (y up), the same frame as
// Input and Screen; width() and height() give the picture's size. Draws are kept in
// order (later on top) and blended with straight alpha. A texture is optional (null =
// plain colour); an Alpha8 texture tints the vertex colour by its alpha (glyphs).
// Scissor rectangles nest: each push is intersected with the one in effect.
//
// The batch lives for one frame: RenderSystem clears it, calls the overlay passes in
// their order (RenderSystem::AddOverlayPass), then draws it over the 3D picture. Headless,
// the passes still run and the batch is discarded.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

struct PixelRect {
    float x = 0, y = 0, width = 0, height = 0;  // bottom-left corner and size, pixels
    PixelRect Intersect(const PixelRect& o) const;
};

struct OverlayVertex {
    Vec2 position;  // pixels
    Vec2 uv;        // texture coordinates, (0,0) = the texture's first (bottom) row
    Color color;    // sRGB with alpha
};

class OverlayBatch {
public:
    OverlayBatch(int width = 1, int height = 1) { Reset(width, height); }

    int width() const { return width_; }
    int height() const { return height_; }

    /// An axis-aligned rectangle, optionally textured with the `uv` part of the texture.
    void DrawQuad(const PixelRect& rect, Color color, std::shared_ptr<Texture> texture = nullptr,
                  const PixelRect& uv = {0, 0, 1, 1});
    /// Triangles by index into `vertices` (three indices per triangle).
    void DrawTriangles(std::span<const OverlayVertex> vertices, std::span<const std::uint32_t> indices,
                       std::shared_ptr<Texture> texture = nullptr);
    void PushScissor(const PixelRect& rect);
    void PopScissor();

    // [SECTION] the device's side
    struct Command {
        std::shared_ptr<Texture> texture;
        bool scissored = false;
        PixelRect scissor;
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
    };
    const std::vector<OverlayVertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    const std::vector<Command>& commands() const { return commands_; }
    void Reset(int width, int height);

private:
    Command& CommandFor(const std::shared_ptr<Texture>& texture);

    int width_ = 1, height_ = 1;
    std::vector<OverlayVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<Command> commands_;
    std::vector<PixelRect> scissors_;
};

}  // namespace engine
