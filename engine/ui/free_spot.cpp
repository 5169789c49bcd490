#include "engine/ui/free_spot.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::ui {
namespace {

/// Distance between two rectangles (0 when they touch or overlap).
float EdgeDistance(const Rect& a, const Rect& b) {
    const float dx = std::max({0.0f, b.x - a.xMax(), a.x - b.xMax()});
    const float dy = std::max({0.0f, b.y - a.yMax(), a.y - b.yMax()});
    return std::sqrt(dx * dx + dy * dy);
}

bool Overlaps(const Rect& a, const Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

}  // namespace

std::optional<Rect> FindFreeSpot(const Rect& area, const Rect& near, Vec2 size, std::span<const Rect> keepClear,
                                 float gap, float margin) {
    const float loX = area.x + margin, loY = area.y + margin;
    float hiX = area.xMax() - margin - size.x, hiY = area.yMax() - margin - size.y;
    // A card sized to fill the area exactly comes back a rounding error too large.
    constexpr float kSlack = 0.01f;
    if (hiX < loX - kSlack || hiY < loY - kSlack) return std::nullopt;
    hiX = std::max(hiX, loX);
    hiY = std::max(hiY, loY);

    // Every left (bottom) edge worth trying: against the area's sides, lined up with `near`,
    // and just clear of each rectangle on either side.
    std::vector<float> xs{loX, hiX, near.center().x - size.x * 0.5f, near.x, near.xMax() - size.x,
                          near.xMax() + gap, near.x - gap - size.x};
    std::vector<float> ys{loY, hiY, near.center().y - size.y * 0.5f, near.y, near.yMax() - size.y,
                          near.yMax() + gap, near.y - gap - size.y};
    for (const Rect& r : keepClear) {
        xs.insert(xs.end(), {r.xMax() + gap, r.x - gap - size.x});
        ys.insert(ys.end(), {r.yMax() + gap, r.y - gap - size.y});
    }
    for (float& x : xs) x = std::clamp(x, loX, hiX);
    for (float& y : ys) y = std::clamp(y, loY, hiY);

    std::optional<Rect> best;
    float bestEdge = 0, bestCentre = 0;
    for (const float x : xs)
        for (const float y : ys) {
            const Rect card{x, y, size.x, size.y};
            // A hair inside the gap, so a card placed exactly `gap` away still counts as clear.
            const Rect padded{x - gap + 0.01f, y - gap + 0.01f, size.x + 2 * gap - 0.02f, size.y + 2 * gap - 0.02f};
            if (std::any_of(keepClear.begin(), keepClear.end(), [&](const Rect& r) { return Overlaps(padded, r); }))
                continue;
            const float edge = EdgeDistance(card, near);
            const float centre = glm::length(card.center() - near.center());
            if (!best || edge < bestEdge - 0.01f || (edge < bestEdge + 0.01f && centre < bestCentre)) {
                best = card;
                bestEdge = edge;
                bestCentre = centre;
            }
        }
    return best;
}

}  // namespace engine::ui
