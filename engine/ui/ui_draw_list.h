#pragma once
// The interface's drawing, as plain data: screen-pixel triangles in paint order, grouped
// into commands by texture and scissor rectangle. The toolkit knows nothing of OpenGL; the
// renderer's overlay pass uploads the textures named here and draws the list as it is.
//
// Coordinates: pixels of the window's drawable, origin at the bottom-left corner, y up
// (the same frame as the pointer input). Colours are straight (not premultiplied) RGBA8;
// blend with SRC_ALPHA, ONE_MINUS_SRC_ALPHA. The fragment colour is vertex colour times
// the texture sample; an Alpha8 texture samples as (1, 1, 1, a).

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

/// An axis-aligned rectangle: (x, y) is the bottom-left corner. Units depend on use
/// (canvas units for layout, pixels on screen).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vec2 size() const { return {width, height}; }
    /// Half-open on the top and right edges, so two touching rectangles never share a point.
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    static Rect MinMax(Vec2 lo, Vec2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }
    /// The overlap, or an empty rectangle at the first one's corner.
    Rect Intersect(const Rect& o) const;
    bool operator==(const Rect&) const = default;
};

/// Names a texture of the UI texture store (ui_texture.h). 0 is a 1x1 white texture, so
/// untextured shapes and textured quads share one shader.
using TextureId = std::uint32_t;
inline constexpr TextureId kWhiteTexture = 0;

/// Packs a float colour into straight RGBA8 (bytes r, g, b, a in memory order).
std::uint32_t PackColor(const Color& c);

struct DrawVertex {
    Vec2 position;       // pixels, bottom-left origin
    Vec2 uv;             // texture coordinates, (0,0) = first texel row in memory
    std::uint32_t color; // straight RGBA8, see PackColor
};

struct DrawCommand {
    TextureId texture = kWhiteTexture;
    bool scissor = false;
    Rect scissorRect;          // pixels, bottom-left origin; only when `scissor`
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

class DrawList {
public:
    std::vector<DrawVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles, three per face
    std::vector<DrawCommand> commands;   // in paint order
    Vec2 screenSize{0, 0};               // pixels the list was built for

    void Clear(Vec2 screen);

    /// Clipping for what follows (pixels). An empty optional turns it off.
    void SetScissor(const Rect* rect);
    /// An axis-aligned textured quad. uv0 is the bottom-left corner's coordinate.
    void AddQuad(const Rect& r, Vec2 uv0, Vec2 uv1, const Color& c, TextureId texture);
    void AddRect(const Rect& r, const Color& c) { AddQuad(r, {0, 0}, {1, 1}, c, kWhiteTexture); }
    /// A filled rounded rectangle with an anti-aliased rim `feather` pixels wide (the
    /// shape's edge sits in the middle of the rim). radius is clamped to half the short side.
    void AddRoundedRect(const Rect& r, float radius, const Color& c, float feather = 1.0f);
    /// A soft shadow of a rounded rectangle: full colour inside, fading to nothing over
    /// `softness` pixels around the edge.
    void AddSoftShadow(const Rect& r, float radius, const Color& c, float softness);
    /// A nine-slice sprite: the borders (pixels on screen: left, bottom, right, top) keep
    /// their size, the middle stretches. uv borders likewise (texture coordinates).
    void AddNineSlice(const Rect& r, const Vec4& border, Vec2 uv0, Vec2 uv1, const Vec4& uvBorder,
                      const Color& c, TextureId texture);

private:
    DrawCommand& Command(TextureId texture);
    /// A ring of `n` points at `inner` with alpha a0 and at `outer` with alpha a1, plus the
    /// fan that fills the inner polygon when `fill`.
    void AddRoundedShape(const Rect& r, float radius, float grow0, float grow1, const Color& c, float a0, float a1,
                         bool fill);

    bool scissor_ = false;
    Rect scissorRect_;
};

}  // namespace engine
