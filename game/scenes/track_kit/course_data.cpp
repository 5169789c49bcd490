#include "game/scenes/track_kit/course_data.h"

#include <algorithm>
#include <cmath>

namespace game::trackkit {

float DirectionYaw(Direction d) { return 90.0f * static_cast<float>(static_cast<int>(d)); }

engine::Vec3 DirectionVector(Direction d) {
    switch (d) {
        case Direction::North: return {0, 0, 1};
        case Direction::East: return {1, 0, 0};
        case Direction::South: return {0, 0, -1};
        case Direction::West: return {-1, 0, 0};
    }
    return {0, 0, 1};
}

void DirectionStep(Direction d, int& dRow, int& dCol) {
    dRow = d == Direction::North ? -1 : d == Direction::South ? 1 : 0;
    dCol = d == Direction::East ? 1 : d == Direction::West ? -1 : 0;
}

bool TrackDef::Find(TileKind kind, int& row, int& col) const {
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (At(r, c).kind == kind) {
                row = r;
                col = c;
                return true;
            }
        }
    }
    return false;
}

engine::Vec3 TrackDef::MapToLocal(float col, float row, float height, float tileSize) const {
    return {(col - 0.5f * static_cast<float>(cols)) * tileSize, height,
            (0.5f * static_cast<float>(rows) - row) * tileSize};
}

namespace {

// A direction as (east, north) on the map.
engine::Vec2 MapAxis(Direction d) {
    switch (d) {
        case Direction::North: return {0, 1};
        case Direction::East: return {1, 0};
        case Direction::South: return {0, -1};
        case Direction::West: return {-1, 0};
    }
    return {0, 1};
}

Direction Clockwise(Direction d) { return static_cast<Direction>((static_cast<int>(d) + 1) % 4); }

float SmoothStep(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3 - 2 * x);
}

}  // namespace

int CurveDef::Col0() const {
    const float across = MapAxis(from).x + MapAxis(Clockwise(from)).x;
    return static_cast<int>(std::lround(std::min(centre.x, centre.x + static_cast<float>(outer) * across)));
}

int CurveDef::Row0() const {
    const float up = MapAxis(from).y + MapAxis(Clockwise(from)).y;
    return static_cast<int>(std::lround(std::min(centre.y, centre.y - static_cast<float>(outer) * up)));
}

bool CurveDef::Polar(float col, float row, float& radius, float& through) const {
    const engine::Vec2 p(col - centre.x, centre.y - row);
    const engine::Vec2 a = MapAxis(from), b = MapAxis(Clockwise(from));
    const float pa = p.x * a.x + p.y * a.y, pb = p.x * b.x + p.y * b.y;
    const float side = static_cast<float>(outer);
    if (pa < -1e-5f || pb < -1e-5f || pa > side + 1e-5f || pb > side + 1e-5f) return false;
    radius = std::sqrt(pa * pa + pb * pb);
    through = radius > 1e-6f ? std::atan2(std::max(0.0f, pb), std::max(0.0f, pa)) / (0.5f * 3.14159265f) : 0.0f;
    return true;
}

float CurveDef::BankAt(float col, float row) const {
    float radius = 0, through = 0;
    if (bank <= 0 || !Polar(col, row, radius, through)) return 0;
    // Across the lane: up from the inner wall to the outer one. Along it: in over the first
    // third, level through the middle, out over the last; smoothsteps, so no kink anywhere.
    const float across = SmoothStep((radius - inner) / (static_cast<float>(outer) - inner));
    const float along = SmoothStep(3 * std::min(through, 1 - through));
    return bank * across * along;
}

const CurveDef* TrackDef::CurveAt(int row, int col) const {
    for (const CurveDef& c : curves) {
        const int r0 = c.Row0(), c0 = c.Col0();
        if (row >= r0 && row < r0 + c.outer && col >= c0 && col < c0 + c.outer) return &c;
    }
    return nullptr;
}

bool TrackDef::JumpLanding(int row, int col, int& landRow, int& landCol) const {
    if (!InMap(row, col) || At(row, col).kind != TileKind::Slope) return false;
    int dr = 0, dc = 0;
    DirectionStep(At(row, col).slope, dr, dc);
    int r = row + dr, c = col + dc, gaps = 0;
    while (InMap(r, c) && At(r, c).kind == TileKind::Gap) r += dr, c += dc, ++gaps;
    if (gaps == 0 || !PlayableAt(r, c)) return false;
    landRow = r;
    landCol = c;
    return true;
}

namespace {

// True when the tile one step along `d` from (row, col) is a slope of the same direction
// whose level continues this one's by `levelDelta`.
bool ContinuesSlope(const TrackDef& t, int row, int col, Direction d, Direction along, int levelDelta) {
    int dr = 0, dc = 0;
    DirectionStep(along, dr, dc);
    if (!t.InMap(row + dr, col + dc)) return false;
    const Tile& self = t.At(row, col);
    const Tile& next = t.At(row + dr, col + dc);
    return next.kind == TileKind::Slope && next.slope == d && next.level == self.level + levelDelta;
}

Direction Opposite(Direction d) { return static_cast<Direction>((static_cast<int>(d) + 2) % 4); }

}  // namespace

float FloorHeight(const TrackDef& t, const KitDimensions& kit, int row, int col, float u, float v) {
    const Tile& tile = t.At(row, col);
    const float base = static_cast<float>(tile.level) * kit.heightStep;
    if (tile.kind != TileKind::Slope) {
        const CurveDef* curve = t.curves.empty() ? nullptr : t.CurveAt(row, col);
        return curve ? base + curve->BankAt(static_cast<float>(col) + u, static_cast<float>(row) + 1 - v) : base;
    }
    float s = 0;  // 0 at the low edge, 1 at the high edge
    switch (tile.slope) {
        case Direction::North: s = v; break;
        case Direction::South: s = 1 - v; break;
        case Direction::East: s = u; break;
        case Direction::West: s = 1 - u; break;
    }
    // Hermite end tangents: 1 (the mean gradient) where the ramp goes on, 0 where it meets flat.
    const float m0 = ContinuesSlope(t, row, col, tile.slope, Opposite(tile.slope), -1) ? 1.0f : 0.0f;
    // A jump ramp's lip leaves at twice the mean gradient (its profile is then s^2), which
    // throws a brisk ball over a tile-wide gap.
    int dr = 0, dc = 0;
    DirectionStep(tile.slope, dr, dc);
    const bool lip = t.InMap(row + dr, col + dc) && t.At(row + dr, col + dc).kind == TileKind::Gap;
    const float m1 = lip ? 2.0f : ContinuesSlope(t, row, col, tile.slope, tile.slope, +1) ? 1.0f : 0.0f;
    const float s2 = s * s, s3 = s2 * s;
    const float rise = m0 * (s3 - 2 * s2 + s) + (-2 * s3 + 3 * s2) + m1 * (s3 - s2);
    return base + rise * kit.heightStep;
}

}  // namespace game::trackkit
