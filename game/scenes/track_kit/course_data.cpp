#include "game/scenes/track_kit/course_data.h"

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
    if (tile.kind != TileKind::Slope) return base;
    float s = 0;  // 0 at the low edge, 1 at the high edge
    switch (tile.slope) {
        case Direction::North: s = v; break;
        case Direction::South: s = 1 - v; break;
        case Direction::East: s = u; break;
        case Direction::West: s = 1 - u; break;
    }
    // Hermite end tangents: 1 (the mean gradient) where the ramp goes on, 0 where it meets flat.
    const float m0 = ContinuesSlope(t, row, col, tile.slope, Opposite(tile.slope), -1) ? 1.0f : 0.0f;
    const float m1 = ContinuesSlope(t, row, col, tile.slope, tile.slope, +1) ? 1.0f : 0.0f;
    const float s2 = s * s, s3 = s2 * s;
    const float rise = m0 * (s3 - 2 * s2 + s) + (-2 * s3 + 3 * s2) + m1 * (s3 - s2);
    return base + rise * kit.heightStep;
}

}  // namespace game::trackkit
