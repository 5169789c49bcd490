/*
 * Turns rectangles, rounded shapes and nine-slice sprites into triangles appended to shared vertex
 * and index arrays. A shape asks Command for the batch to extend, pushes its vertices and indices,
 * and adds the number of indices to that batch. Batches cover consecutive index ranges, so paint
 * order is simply call order. The scissor is state set beforehand and stamped on whatever follows,
 * and Clear has to run before a new frame's shapes are added.
 */
#include "engine/ui/ui_draw_list.h"

#include <algorithm>
#include <cmath>

namespace engine {

Rect Rect::Intersect(const Rect& o) const {
    const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const float x1 = std::min(xMax(), o.xMax()), y1 = std::min(yMax(), o.yMax());
    // Both sizes become 0 even when the rectangles miss each other on one axis alone, so the
    // caller can spot it from the width. Touching edges count as a miss too.
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

std::uint32_t PackColor(const Color& c) {
    // Clamping first keeps an out-of-range channel from spilling into its neighbour's byte.
    // Rounding is to nearest: 0.5 gives 127.5, then 128.
    auto byte = [](float v) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

void DrawList::Clear(Vec2 screen) {
    vertices.clear();
    indices.clear();
    commands.clear();
    screenSize = screen;
    scissor_ = false;
}

void DrawList::SetScissor(const Rect* rect) {
    scissor_ = rect != nullptr;
    if (rect) scissorRect_ = *rect;
}

// Extends the last command when texture and clipping match, otherwise opens a new one at the
// current end of the indices. Reusing an older command would break paint order. The reference
// points into `commands`, so finish with it before the next call that may grow that vector.
DrawCommand& DrawList::Command(TextureId texture) {
    if (!commands.empty()) {
        DrawCommand& last = commands.back();
        if (last.texture == texture && last.scissor == scissor_ && (!scissor_ || last.scissorRect == scissorRect_))
            return last;
    }
    DrawCommand cmd;
    cmd.texture = texture;
    cmd.scissor = scissor_;
    cmd.scissorRect = scissorRect_;
    cmd.firstIndex = static_cast<std::uint32_t>(indices.size());
    commands.push_back(cmd);
    return commands.back();
}

void DrawList::AddQuad(const Rect& r, Vec2 uv0, Vec2 uv1, const Color& c, TextureId texture) {
    // Leaving before Command is called keeps an invisible quad from opening an empty command and
    // splitting a batch.
    if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
    DrawCommand& cmd = Command(texture);
    const auto base = static_cast<std::uint32_t>(vertices.size());
    const std::uint32_t col = PackColor(c);
    vertices.push_back({{r.x, r.y}, {uv0.x, uv0.y}, col});
    vertices.push_back({{r.xMax(), r.y}, {uv1.x, uv0.y}, col});
    vertices.push_back({{r.xMax(), r.yMax()}, {uv1.x, uv1.y}, col});
    vertices.push_back({{r.x, r.yMax()}, {uv0.x, uv1.y}, col});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
    cmd.indexCount += 6;
}

void DrawList::AddRoundedShape(const Rect& r, float radius, float grow0, float grow1, const Color& c, float a0,
                               float a1, bool fill) {
    radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) * 0.5f);
    // Enough segments that a corner reads as round at its size on screen.
    const int seg = std::clamp(static_cast<int>(std::ceil((radius + std::max(grow1, 0.0f)) * 0.35f)), 2, 24);
    // Corners run counter-clockwise from the bottom right. startAngle and quadrant below follow
    // the same order, and the three tables must stay in step.
    const Vec2 centers[4] = {{r.xMax() - radius, r.y + radius},
                             {r.xMax() - radius, r.yMax() - radius},
                             {r.x + radius, r.yMax() - radius},
                             {r.x + radius, r.y + radius}};
    const float startAngle[4] = {-0.5f * math::kPi, 0.0f, 0.5f * math::kPi, math::kPi};
    const Vec2 quadrant[4] = {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
    // A ring point `grow` pixels outside the shape's edge; inside a corner tighter than the
    // radius the corner collapses to the inset rectangle's corner.
    auto ringPoint = [&](int k, Vec2 dir, float grow) {
        const float rr = radius + grow;
        return rr >= 0 ? centers[k] + dir * rr : centers[k] + quadrant[k] * rr;
    };
    DrawCommand& cmd = Command(kWhiteTexture);
    const auto base = static_cast<std::uint32_t>(vertices.size());
    const std::uint32_t c0 = PackColor(c.WithAlpha(c.a * a0)), c1 = PackColor(c.WithAlpha(c.a * a1));
    int count = 0;
    for (int k = 0; k < 4; ++k) {
        // Both ends of the quarter turn are included, so a corner has seg + 1 points. Radius 24
        // with grow1 0.5 gives ceil(8.575) = 9 segments, so 10 points a corner, 40 in the ring and
        // 80 vertices.
        for (int i = 0; i <= seg; ++i) {
            const float ang = startAngle[k] + 0.5f * math::kPi * static_cast<float>(i) / static_cast<float>(seg);
            const Vec2 dir{std::cos(ang), std::sin(ang)};
            // Inner and outer vertices alternate: ring point i sits at base + 2i and base + 2i +
            // 1. The index loops below rely on it.
            vertices.push_back({ringPoint(k, dir, grow0), {0.5f, 0.5f}, c0});
            vertices.push_back({ringPoint(k, dir, grow1), {0.5f, 0.5f}, c1});
            ++count;
        }
    }
    for (int i = 0; i < count; ++i) {
        const std::uint32_t a = base + 2 * static_cast<std::uint32_t>(i);
        // The modulo closes the ring. The straight sides come from the quads that link one
        // corner's last point to the next corner's first.
        const std::uint32_t b = base + 2 * static_cast<std::uint32_t>((i + 1) % count);
        for (std::uint32_t idx : {a, a + 1, b + 1, a, b + 1, b}) indices.push_back(idx);
        cmd.indexCount += 6;
    }
    if (fill) {
        // The fan around the first inner point needs a convex inner outline; 40 points give 38
        // triangles.
        for (int i = 1; i + 1 < count; ++i) {
            indices.push_back(base);
            indices.push_back(base + 2 * static_cast<std::uint32_t>(i));
            indices.push_back(base + 2 * static_cast<std::uint32_t>(i + 1));
            cmd.indexCount += 3;
        }
    }
}

void DrawList::AddRoundedRect(const Rect& r, float radius, const Color& c, float feather) {
    if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
    // The floor keeps the two rings apart when feather is 0. With feather 1 the colour is full
    // half a pixel inside the edge and gone half a pixel outside.
    feather = std::max(feather, 0.01f);
    AddRoundedShape(r, radius, -feather * 0.5f, feather * 0.5f, c, 1.0f, 0.0f, true);
}

void DrawList::AddSoftShadow(const Rect& r, float radius, const Color& c, float softness) {
    if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
    softness = std::max(softness, 1.0f);
    // Two rings: a quick fall at the edge and a long faint tail, closer to a blur's falloff
    // than one straight ramp.
    AddRoundedShape(r, radius, -softness * 0.5f, softness * 0.15f, c, 1.0f, 0.45f, true);
    // Starts at the distance and alpha where the first shape stopped, so the ramps meet. It is not
    // filled, as the first call already painted the inside. Softness 20 puts the rings at -10, 3
    // and 20 pixels.
    AddRoundedShape(r, radius, softness * 0.15f, softness, c, 0.45f, 0.0f, false);
}

void DrawList::AddNineSlice(const Rect& r, const Vec4& border, Vec2 uv0, Vec2 uv1, const Vec4& uvBorder,
                            const Color& c, TextureId texture) {
    // Borders wider than the rectangle shrink in proportion, as a button squeezed small would.
    float l = border.x, b = border.y, rt = border.z, t = border.w;
    // The two axes shrink independently. Borders of 40 and 40 in a width of 60 get k = 0.75 and
    // become 30 each, leaving a middle column of width 0 that AddQuad drops. The texture
    // coordinates stay unscaled, so the border art is squeezed rather than cut.
    if (l + rt > r.width && l + rt > 0) {
        const float k = r.width / (l + rt);
        l *= k;
        rt *= k;
    }
    if (b + t > r.height && b + t > 0) {
        const float k = r.height / (b + t);
        b *= k;
        t *= k;
    }
    const float xs[4] = {r.x, r.x + l, r.xMax() - rt, r.xMax()};
    const float ys[4] = {r.y, r.y + b, r.yMax() - t, r.yMax()};
    const float us[4] = {uv0.x, uv0.x + uvBorder.x, uv1.x - uvBorder.z, uv1.x};
    const float vs[4] = {uv0.y, uv0.y + uvBorder.y, uv1.y - uvBorder.w, uv1.y};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            AddQuad(Rect::MinMax({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}), {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, c,
                    texture);
}

}  // namespace engine
