/*
 * Collects a frame's 2D draws into one shared vertex list and index list, divided into commands
 * that each cover a run of indices. DrawQuad goes through DrawTriangles, which has CommandFor
 * extend the last command or start a new one under the scissor on top of the stack. Reset empties
 * everything, the scissor stack included.
 */
#include "engine/render/overlay.h"

#include <algorithm>
#include <cassert>

namespace engine {

// Rectangles that don't meet give a zero size, not a negative one: x 0..10 against 20..30 gives x0
// = 20, x1 = 10 and width 0.
PixelRect PixelRect::Intersect(const PixelRect& o) const {
    const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const float x1 = std::min(x + width, o.x + o.width), y1 = std::min(y + height, o.y + o.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void OverlayBatch::Reset(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    scissors_.clear();
}

OverlayBatch::Command& OverlayBatch::CommandFor(const std::shared_ptr<Texture>& texture) {
    const bool scissored = !scissors_.empty();
    const PixelRect scissor = scissored ? scissors_.back() : PixelRect{};
    if (!commands_.empty()) {
        Command& last = commands_.back();
        const bool sameScissor = last.scissored == scissored &&
                                 (!scissored || (last.scissor.x == scissor.x && last.scissor.y == scissor.y &&
                                                 last.scissor.width == scissor.width && last.scissor.height == scissor.height));
        // Only the last command may grow: joining an earlier one would change the draw order and
        // break its unbroken run of indices.
        if (last.texture == texture && sameScissor) return last;
    }
    commands_.push_back({texture, scissored, scissor, static_cast<std::uint32_t>(indices_.size()), 0});
    return commands_.back();
}

void OverlayBatch::DrawQuad(const PixelRect& r, Color color, std::shared_ptr<Texture> texture, const PixelRect& uv) {
    const OverlayVertex v[4] = {
        {{r.x, r.y}, {uv.x, uv.y}, color},
        {{r.x + r.width, r.y}, {uv.x + uv.width, uv.y}, color},
        {{r.x + r.width, r.y + r.height}, {uv.x + uv.width, uv.y + uv.height}, color},
        {{r.x, r.y + r.height}, {uv.x, uv.y + uv.height}, color},
    };
    const std::uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    DrawTriangles(v, idx, std::move(texture));
}

void OverlayBatch::DrawTriangles(std::span<const OverlayVertex> vertices, std::span<const std::uint32_t> indices,
                                 std::shared_ptr<Texture> texture) {
    if (indices.empty()) return;
    // Comes before the indices are appended, because a new command takes the current
    // indices_.size() as its firstIndex.
    Command& cmd = CommandFor(texture);
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    for (std::uint32_t i : indices) {
        assert(i < vertices.size() && "overlay index out of range");
        // The caller's indices count from its own span, so base shifts them: with 4 vertices
        // already stored, index 2 becomes 6.
        indices_.push_back(base + std::min<std::uint32_t>(i, static_cast<std::uint32_t>(vertices.size() - 1)));
    }
    cmd.indexCount += static_cast<std::uint32_t>(indices.size());
}

void OverlayBatch::PushScissor(const PixelRect& rect) {
    // The top entry already includes the limits of those below it, so one intersection is enough.
    scissors_.push_back(scissors_.empty() ? rect : scissors_.back().Intersect(rect));
}

void OverlayBatch::PopScissor() {
    assert(!scissors_.empty() && "PopScissor without PushScissor");
    if (!scissors_.empty()) scissors_.pop_back();
}

}  // namespace engine
