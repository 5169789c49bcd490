#include "game/scenes/track_kit/track_blueprint.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <deque>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "game/scenes/track_kit/palette.h"
#include "game/scenes/track_kit/props.h"

namespace game::trackkit {

using engine::Color;
using engine::Quat;
using engine::Vec3;
namespace math = engine::math;

namespace {

// [SECTION] shared helpers -----------------------------------------------------------------

constexpr int kHoleSegments = 32;  // a multiple of 4: the hole tile fans each quarter to a corner
// A turntable's disc, its cut in the floor, and the posts in the tile's corners whose faces
// touch the disc's circle, in tiles: the vanes' tips pass the posts closer than a ball.
constexpr float kTurntableRadius = 0.46f;
constexpr float kTurntableCut = 0.462f;
constexpr float kTurntableFence = 0.5f;
constexpr int kSlopeStrips = 8;    // strips along a slope; its side neighbours use the same
// Behind a banked bend's outer wall, in tiles: how far the ground keeps the bank (the wall
// and a floor cell beyond it), and the least room it needs to ease back down after that.
constexpr float kBankHeldBehindWall = 0.2f;
constexpr float kBankEaseMin = 0.3f;

Color Scale(const Color& c, float k) { return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a}; }
Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float Hash01(unsigned a, unsigned b) {
    unsigned h = a * 73856093u ^ b * 19349663u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFu) / 65535.0f;
}

// A polygon (convex, in order) with its front towards `facing`, whatever order it came in.
// `shadeAs`, when given, is the normal it is lit with instead of its own.
void AddPolygonFacing(MeshData& m, std::vector<Vec3> pts, const Vec3& facing, const Color& c,
                      const Vec3* shadeAs = nullptr) {
    Vec3 n(0, 0, 0);
    for (std::size_t i = 1; i + 1 < pts.size(); ++i) n += glm::cross(pts[i] - pts[0], pts[i + 1] - pts[0]);
    if (glm::dot(n, facing) < 0) std::reverse(pts.begin(), pts.end());
    const float len = glm::length(n);
    const Vec3 normal = shadeAs ? *shadeAs : len > 1e-12f ? (glm::dot(n, facing) < 0 ? -n : n) / len : facing;
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    for (const Vec3& p : pts) m.AddVertex(p, normal, c);
    for (std::uint32_t i = 1; i + 1 < pts.size(); ++i) m.AddTriangle(base, base + i, base + i + 1);
}

struct Builder {
    const CourseDef& course;
    const TrackDef& t;
    const KitDimensions& k;
    const Palette& pal;
    TrackBlueprint& bp;
    float ts;

    Builder(const CourseDef& c, const TrackDef& track, TrackBlueprint& out)
        : course(c), t(track), k(c.kit), pal(PaletteFor(c.theme)), bp(out), ts(c.kit.tileSize) {}

    // Map point (tiles, [col, row]) and height to world.
    Vec3 World(float col, float row, float height) const { return t.origin + t.MapToLocal(col, row, height, ts); }
    // Point (u, v) across tile (row, col) on its floor.
    Vec3 FloorPoint(int row, int col, float u, float v) const {
        return World(static_cast<float>(col) + u, static_cast<float>(row) + 1 - v, FloorHeight(t, k, row, col, u, v));
    }
    // The two ends of a tile's floor edge on side `dir`, in the order a face built from
    // them looks out of the tile.
    std::pair<Vec3, Vec3> FloorEdge(int row, int col, Direction dir) const {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        switch (dir) {
            case Direction::North: u0 = 1, v0 = 1, u1 = 0, v1 = 1; break;
            case Direction::South: u0 = 0, v0 = 0, u1 = 1, v1 = 0; break;
            case Direction::East: u0 = 1, v0 = 0, u1 = 1, v1 = 1; break;
            case Direction::West: u0 = 0, v0 = 1, u1 = 0, v1 = 0; break;
        }
        return {FloorPoint(row, col, u0, v0), FloorPoint(row, col, u1, v1)};
    }
    // Map point [col, row] of a curve's polar point: `radius` tiles out, `through` 0..1 along.
    static engine::Vec2 ArcPoint(const CurveDef& c, float radius, float through) {
        const float a = through * 0.5f * math::kPi;
        const engine::Vec2 from = MapAxis(c.from), to = MapAxis(static_cast<Direction>((static_cast<int>(c.from) + 1) % 4));
        const float east = radius * (std::cos(a) * from.x + std::sin(a) * to.x);
        const float north = radius * (std::cos(a) * from.y + std::sin(a) * to.y);
        return {c.centre.x + east, c.centre.y - north};
    }
    static engine::Vec2 MapAxis(Direction d) {
        const Vec3 v = DirectionVector(d);
        return {v.x, v.z};
    }
    Vec3 FloorNormal(int row, int col, float u, float v) const {
        constexpr float e = 1e-3f;
        const float u0 = std::max(0.0f, u - e), u1 = std::min(1.0f, u + e);
        const float v0 = std::max(0.0f, v - e), v1 = std::min(1.0f, v + e);
        const float dhdx = (FloorHeight(t, k, row, col, u1, v) - FloorHeight(t, k, row, col, u0, v)) / ((u1 - u0) * ts);
        const float dhdz = (FloorHeight(t, k, row, col, u, v1) - FloorHeight(t, k, row, col, u, v0)) / ((v1 - v0) * ts);
        return glm::normalize(Vec3(-dhdx, 1, -dhdz));
    }
    // Ground height (world y above the level-0 floor) at a map point: the floor on playable
    // tiles, the slab's top elsewhere.
    float GroundHeight(float col, float row) const {
        const int c = static_cast<int>(std::floor(col)), r = static_cast<int>(std::floor(row));
        if (!t.PlayableAt(r, c)) return 0;
        const float u = std::clamp(col - static_cast<float>(c), 0.0f, 1.0f);
        const float v = std::clamp(1 - (row - static_cast<float>(r)), 0.0f, 1.0f);
        return FloorHeight(t, k, r, c, u, v);
    }
    Color TileColor(int row, int col) const {
        // Bridges are wooden planks on either course, so they read as a way across.
        if (t.At(row, col).kind == TileKind::Bridge) return (row + col) % 2 == 0 ? Color::Hex(0xC29464) : Color::Hex(0xB58757);
        return (row + col) % 2 == 0 ? pal.fairwayA : pal.fairwayB;
    }

    void Floor();
    // `coarse`: edges (south, north, west, east) whose neighbour has only its corners there,
    // where this grid's edge vertices fold into the corners so the two meet without a crack.
    void FloorTileGrid(int row, int col, int nu, int nv, TriMeshWelder& weld, const bool coarse[4] = nullptr);
    void HoleTile(int row, int col, TriMeshWelder& weld);
    // The tile's floor fanned from its corners to a round cut of `radius` (tiles) at its
    // centre; the ring's points are returned, counter-clockwise seen from above.
    std::vector<Vec3> RoundCut(int row, int col, float radius, const Color& ring, TriMeshWelder& weld);
    const ObstacleDef* TurntableAt(int row, int col) const;
    void Cliffs(int row, int col, TriMeshWelder& weld);
    void GapFaces(int row, int col);
    void Platform();
    void BridgeDecks();
    void Borders();
    void WallPiece(const Vec3& a, const Vec3& b, const Vec3& n, float topA, float topB, const Color& side,
                   const Color& top, bool capA, bool capB);
    void Curves();
    void ArcWall(const CurveDef& c, float radius, bool outward);
    void ArcFill(const CurveDef& c, bool behindOuter);
    bool EdgeHiddenByCurve(float ax, float ay, float bx, float by) const;
    // Does a floor cell of the tile, its corners at (us, vs), lie wholly behind a curve's outer wall?
    bool HiddenBehindCurve(int row, int col, const float us[4], const float vs[4]) const;
    void Tunnels();
    void Props();
    void Obstacles();
    void Bar(const ObstacleDef& o, MovingObstacle& m, float floorY, const Color& paint, const Color& stripe);
    void Windmill(const ObstacleDef& o, MovingObstacle& m, float floorY);
    void Slider(const ObstacleDef& o, MovingObstacle& m, float floorY, const Color& paint, const Color& stripe);
    void Bumper(const ObstacleDef& o, float floorY, const Color& paint);
    void Gate(const ObstacleDef& o, float floorY);
    void Turntable(const ObstacleDef& o, MovingObstacle& m, float floorY, const Color& paint, const Color& stripe);
    void Placements();
};

// [SECTION] floor and cup -------------------------------------------------------------------

void Builder::FloorTileGrid(int row, int col, int nu, int nv, TriMeshWelder& weld, const bool coarse[4]) {
    const Color c = TileColor(row, col);
    // A slope is striped across its fall line, a light band and a darker one in turn, so it
    // reads as a ramp (and which way it runs) even where the light hits it flat. Each strip
    // has vertices of its own for that; the collider is welded all the same.
    const bool striped = t.At(row, col).kind == TileKind::Slope;
    for (int j = 0; j < nv; ++j) {
        for (int i = 0; i < nu; ++i) {
            const int band = nu > 1 ? i : j;
            const Color shade = striped ? Scale(c, band % 2 == 0 ? 1.045f : 0.955f) : c;
            const float u0 = static_cast<float>(i) / static_cast<float>(nu), u1 = static_cast<float>(i + 1) / static_cast<float>(nu);
            const float v0 = static_cast<float>(j) / static_cast<float>(nv), v1 = static_cast<float>(j + 1) / static_cast<float>(nv);
            const auto base = static_cast<std::uint32_t>(bp.floor.positions.size());
            // (u, v) runs east and north; (u0,v0) (u0,v1) (u1,v1) faces up.
            float us[4] = {u0, u0, u1, u1}, vs[4] = {v0, v1, v1, v0};
            if (coarse) {
                for (int q = 0; q < 4; ++q) {
                    auto fold = [](float x) { return x <= 0.5f ? 0.0f : 1.0f; };
                    if ((coarse[0] && vs[q] == 0.0f) || (coarse[1] && vs[q] == 1.0f)) us[q] = fold(us[q]);
                    if ((coarse[2] && us[q] == 0.0f) || (coarse[3] && us[q] == 1.0f)) vs[q] = fold(vs[q]);
                }
            }
            // Behind a curve's outer wall the fill is the ground that shows; the floor there
            // is only the collider's.
            const bool shown = !HiddenBehindCurve(row, col, us, vs);
            Vec3 p[4];
            std::uint32_t at[4] = {base, base + 1, base + 2, base + 3};
            for (int q = 0; q < 4; ++q) {
                p[q] = FloorPoint(row, col, us[q], vs[q]);
                if (shown) bp.floor.AddVertex(p[q], FloorNormal(row, col, us[q], vs[q]), shade);
            }
            // A folded cell may have lost a corner: its degenerate triangle is left out.
            const int tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
            for (const auto& tri : tris) {
                if (glm::length(glm::cross(p[tri[1]] - p[tri[0]], p[tri[2]] - p[tri[0]])) < 1e-9f) continue;
                if (shown) bp.floor.AddTriangle(at[tri[0]], at[tri[1]], at[tri[2]]);
                weld.AddTriangle(p[tri[0]], p[tri[1]], p[tri[2]]);
            }
        }
    }
}

std::vector<Vec3> Builder::RoundCut(int row, int col, float r, const Color& ringColour, TriMeshWelder& weld) {
    const Color tile = TileColor(row, col);
    const Vec3 up(0, 1, 0);
    // Corners q = 0..3 sit at 45 + 90q degrees around the cut's centre.
    const float cu[4] = {1, 0, 0, 1}, cv[4] = {1, 1, 0, 0};
    std::uint32_t corner[4];
    for (int q = 0; q < 4; ++q) corner[q] = bp.floor.AddVertex(FloorPoint(row, col, cu[q], cv[q]), up, tile);
    std::uint32_t ring[kHoleSegments];
    std::vector<Vec3> ringPos(kHoleSegments);
    for (int i = 0; i < kHoleSegments; ++i) {
        const float a = 2 * math::kPi * static_cast<float>(i) / kHoleSegments;
        const float u = 0.5f + r * std::cos(a), v = 0.5f + r * std::sin(a);
        ringPos[static_cast<std::size_t>(i)] = FloorPoint(row, col, u, v);
        ring[i] = bp.floor.AddVertex(ringPos[static_cast<std::size_t>(i)], up, ringColour);
    }
    auto tri = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        bp.floor.AddTriangle(a, b, c);
        weld.AddTriangle(bp.floor.positions[a], bp.floor.positions[b], bp.floor.positions[c]);
    };
    constexpr int kQuarter = kHoleSegments / 4;
    for (int q = 0; q < 4; ++q) {
        for (int i = q * kQuarter; i < (q + 1) * kQuarter; ++i) tri(corner[q], ring[i], ring[(i + 1) % kHoleSegments]);
        // The gap between this quarter's fan and the next one's, along the tile's edge.
        tri(corner[(q + 1) % 4], corner[q], ring[((q + 1) * kQuarter) % kHoleSegments]);
    }
    return ringPos;
}

const ObstacleDef* Builder::TurntableAt(int row, int col) const {
    for (const ObstacleDef& o : t.obstacles)
        if (o.kind == ObstacleKind::Turntable && static_cast<int>(std::floor(o.at.x)) == col &&
            static_cast<int>(std::floor(o.at.y)) == row)
            return &o;
    return nullptr;
}

void Builder::HoleTile(int row, int col, TriMeshWelder& weld) {
    const std::vector<Vec3> ringPos = RoundCut(row, col, k.holeRadius / ts, Mix(TileColor(row, col), pal.holeGlow, 0.8f), weld);
    const Vec3 up(0, 1, 0);

    // The cup: a lip band, the wall darkening downwards, the bottom.
    const float lip = std::min(0.02f, 0.25f * k.cupDepth);
    TriMeshWelder cupWeld;
    const Vec3 centre = FloorPoint(row, col, 0.5f, 0.5f);
    const Vec3 bottomCentre = centre - Vec3(0, k.cupDepth, 0);
    for (int i = 0; i < kHoleSegments; ++i) {
        const Vec3 a = ringPos[i], b = ringPos[(i + 1) % kHoleSegments];
        const Vec3 inward = glm::normalize(centre - (a + b) * 0.5f);
        const Vec3 la = a - Vec3(0, lip, 0), lb = b - Vec3(0, lip, 0);
        const Vec3 ba = a - Vec3(0, k.cupDepth, 0), bb = b - Vec3(0, k.cupDepth, 0);
        AddPolygonFacing(bp.cup, {a, b, lb, la}, inward, pal.cupLip);
        const auto i0 = static_cast<std::uint32_t>(bp.cup.positions.size());
        bp.cup.AddVertex(la, inward, pal.cupInside);
        bp.cup.AddVertex(lb, inward, pal.cupInside);
        bp.cup.AddVertex(bb, inward, pal.cupBottom);
        bp.cup.AddVertex(ba, inward, pal.cupBottom);
        // (la, lb, bb) faces inward when the ring runs counter-clockwise seen from above.
        if (glm::dot(glm::cross(lb - la, bb - la), inward) >= 0) {
            bp.cup.AddTriangle(i0, i0 + 1, i0 + 2);
            bp.cup.AddTriangle(i0, i0 + 2, i0 + 3);
        } else {
            bp.cup.AddTriangle(i0, i0 + 2, i0 + 1);
            bp.cup.AddTriangle(i0, i0 + 3, i0 + 2);
        }
        AddPolygonFacing(bp.cup, {bottomCentre, ba, bb}, up, pal.cupBottom);
        // Collider: the wall from the rim down, and the bottom, facing into the cup.
        if (glm::dot(glm::cross(b - a, bb - a), inward) >= 0) {
            cupWeld.AddTriangle(a, b, bb);
            cupWeld.AddTriangle(a, bb, ba);
        } else {
            cupWeld.AddTriangle(a, bb, b);
            cupWeld.AddTriangle(a, ba, bb);
        }
        if (glm::cross(ba - bottomCentre, bb - bottomCentre).y >= 0) cupWeld.AddTriangle(bottomCentre, ba, bb);
        else cupWeld.AddTriangle(bottomCentre, bb, ba);
    }
    bp.cupCollider = cupWeld.Take();
}

// The face of each drop from a ledge down to lower floor, welded into the floor: a ball
// rolling off the ledge falls past it, one below rolls into it as into a wall.
void Builder::Cliffs(int row, int col, TriMeshWelder& weld) {
    const float top = FloorHeight(t, k, row, col, 0.5f, 0.5f);
    for (int d = 0; d < 4; ++d) {
        const auto dir = static_cast<Direction>(d);
        int dr = 0, dc = 0;
        DirectionStep(dir, dr, dc);
        if (!t.PlayableAt(row + dr, col + dc)) continue;
        const Tile& below = t.At(row + dr, col + dc);
        if (below.kind == TileKind::Slope || below.level >= t.At(row, col).level) continue;
        const float low = static_cast<float>(below.level) * k.heightStep;
        const auto [a, b] = FloorEdge(row, col, dir);
        const Vec3 drop(0, top - low, 0);
        const Vec3 facing = DirectionVector(dir);
        AddPolygonFacing(bp.floor, {a, b, b - drop, a - drop}, facing, Scale(pal.borderShade, 1.1f));
        // The collider's triangles face the lower tile too.
        if (glm::dot(glm::cross(b - a, (b - drop) - a), facing) >= 0) {
            weld.AddTriangle(a, b, b - drop);
            weld.AddTriangle(a, b - drop, a - drop);
        } else {
            weld.AddTriangle(a, b - drop, b);
            weld.AddTriangle(a, a - drop, b - drop);
        }
    }
}

// Where fairway ends at a gap (a jump's lip, its landing) the floor's edge goes straight
// down to the slab's underside, so the chasm reads as one.
void Builder::GapFaces(int row, int col) {
    for (int d = 0; d < 4; ++d) {
        const auto dir = static_cast<Direction>(d);
        int dr = 0, dc = 0;
        DirectionStep(dir, dr, dc);
        if (!t.InMap(row + dr, col + dc) || t.At(row + dr, col + dc).kind != TileKind::Gap) continue;
        const auto [a, b] = FloorEdge(row, col, dir);
        const float bottom = t.origin.y - k.platformThickness;
        AddPolygonFacing(bp.platform, {a, b, Vec3(b.x, bottom, b.z), Vec3(a.x, bottom, a.z)}, DirectionVector(dir),
                         pal.slabTop);
    }
}

void Builder::Floor() {
    TriMeshWelder weld;
    for (int row = 0; row < t.rows; ++row) {
        for (int col = 0; col < t.cols; ++col) {
            const Tile& tile = t.At(row, col);
            if (!IsPlayable(tile.kind)) continue;
            GapFaces(row, col);
            if (tile.kind == TileKind::Hole) {
                HoleTile(row, col, weld);
            } else if (TurntableAt(row, col)) {
                // The disc sits in the cut, flush with the floor; its own collider carries the ball.
                RoundCut(row, col, kTurntableCut, Scale(TileColor(row, col), 0.8f), weld);
            } else if (tile.kind == TileKind::Slope) {
                const bool alongV = tile.slope == Direction::North || tile.slope == Direction::South;
                FloorTileGrid(row, col, alongV ? 1 : kSlopeStrips, alongV ? kSlopeStrips : 1, weld);
            } else {
                // A banked curve's floor is curved both ways: a fine grid follows it.
                const CurveDef* curve = t.CurveAt(row, col);
                const bool banked = curve && curve->bank > 0;
                bool coarse[4] = {false, false, false, false};  // south, north, west, east
                if (banked) {
                    const Direction sides[4] = {Direction::South, Direction::North, Direction::West, Direction::East};
                    for (int e = 0; e < 4; ++e) {
                        int dr = 0, dc = 0;
                        DirectionStep(sides[e], dr, dc);
                        const CurveDef* next = t.PlayableAt(row + dr, col + dc) ? t.CurveAt(row + dr, col + dc) : nullptr;
                        coarse[e] = t.PlayableAt(row + dr, col + dc) && !(next && next->bank > 0);
                    }
                }
                FloorTileGrid(row, col, banked ? kSlopeStrips : 1, banked ? kSlopeStrips : 1, weld, coarse);
                if (tile.kind == TileKind::Ledge) Cliffs(row, col, weld);
            }
        }
    }
    bp.floorCollider = weld.Take();
}

// [SECTION] platform ------------------------------------------------------------------------

// Under each bridge tile a deck of planks (beams along the bridge's sides) that reads as
// thin beside the platform's slab; open sides show the drop below.
void Builder::BridgeDecks() {
    const float deck = std::min(0.08f, 0.5f * k.platformThickness);
    for (int row = 0; row < t.rows; ++row) {
        for (int col = 0; col < t.cols; ++col) {
            if (t.At(row, col).kind != TileKind::Bridge) continue;
            const float h = FloorHeight(t, k, row, col, 0.5f, 0.5f);
            const Vec3 centre = World(static_cast<float>(col) + 0.5f, static_cast<float>(row) + 0.5f, h - deck / 2 - 0.001f);
            prim::Box(bp.platform, centre, {0.5f * ts, deck / 2, 0.5f * ts}, pal.borderShade, pal.border);
            // Beams where the deck is open, so the edge the ball may roll off is easy to see.
            for (int d = 0; d < 4; ++d) {
                int dr = 0, dc = 0;
                DirectionStep(static_cast<Direction>(d), dr, dc);
                if (t.PlayableAt(row + dr, col + dc) ||
                    (t.InMap(row + dr, col + dc) && t.At(row + dr, col + dc).kind != TileKind::Empty &&
                     t.At(row + dr, col + dc).kind != TileKind::Gap))
                    continue;
                const Vec3 n = DirectionVector(static_cast<Direction>(d));
                const Vec3 c = centre + n * (0.5f * ts - 0.02f) - Vec3(0, 0.013f, 0);
                const Vec3 half = std::fabs(n.x) > 0.5f ? Vec3(0.02f, deck / 2 + 0.012f, 0.5f * ts) : Vec3(0.5f * ts, deck / 2 + 0.012f, 0.02f);
                prim::Box(bp.platform, c, half, Scale(pal.borderShade, 0.85f));
            }
        }
    }
}

// The slab is the union of every non-empty tile grown by the rim. Cut along every tile
// line and every line one rim away from it, each piece of the grid is wholly in or out.
void Builder::Platform() {
    const float rim = k.rimWidth / ts;  // in tiles
    auto lines = [rim](int n) {
        std::vector<float> v;
        for (int i = 0; i <= n; ++i) {
            for (float x : {static_cast<float>(i) - rim, static_cast<float>(i), static_cast<float>(i) + rim})
                if (x >= -rim - 1e-6f && x <= static_cast<float>(n) + rim + 1e-6f) v.push_back(x);
        }
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end(), [](float a, float b) { return std::fabs(a - b) < 1e-5f; }), v.end());
        return v;
    };
    const std::vector<float> xs = lines(t.cols), zs = lines(t.rows);  // map col / row lines
    const int nx = static_cast<int>(xs.size()) - 1, nz = static_cast<int>(zs.size()) - 1;
    const int reach = static_cast<int>(std::ceil(rim)) + 1;
    std::vector<char> slab(static_cast<std::size_t>(nx * nz), 0);
    auto inSlab = [&](int i, int j) {
        return i >= 0 && j >= 0 && i < nx && j < nz && slab[static_cast<std::size_t>(j * nx + i)];
    };
    for (int j = 0; j < nz; ++j) {
        for (int i = 0; i < nx; ++i) {
            const float cx = 0.5f * (xs[static_cast<std::size_t>(i)] + xs[static_cast<std::size_t>(i) + 1]);
            const float cz = 0.5f * (zs[static_cast<std::size_t>(j)] + zs[static_cast<std::size_t>(j) + 1]);
            const int tc = static_cast<int>(std::floor(cx)), tr = static_cast<int>(std::floor(cz));
            bool in = false;
            // A gap stays open to the bottom: the rims around it stop at its edges.
            if (t.InMap(tr, tc) && t.At(tr, tc).kind == TileKind::Gap) continue;
            for (int r = tr - reach; r <= tr + reach && !in; ++r) {
                for (int c = tc - reach; c <= tc + reach && !in; ++c) {
                    if (!t.InMap(r, c) || t.At(r, c).kind == TileKind::Empty || t.At(r, c).kind == TileKind::Bridge)
                        continue;
                    in = cx >= static_cast<float>(c) - rim && cx <= static_cast<float>(c + 1) + rim &&
                         cz >= static_cast<float>(r) - rim && cz <= static_cast<float>(r + 1) + rim;
                }
            }
            slab[static_cast<std::size_t>(j * nx + i)] = in ? 1 : 0;
        }
    }

    const float bottom = -k.platformThickness;
    const float lipDepth = std::min(0.05f, 0.2f * k.platformThickness);
    TriMeshWelder ground;
    const Vec3 up(0, 1, 0), down(0, -1, 0);
    for (int j = 0; j < nz; ++j) {
        for (int i = 0; i < nx; ++i) {
            if (!inSlab(i, j)) continue;
            const float x0 = xs[static_cast<std::size_t>(i)], x1 = xs[static_cast<std::size_t>(i) + 1];
            const float z0 = zs[static_cast<std::size_t>(j)], z1 = zs[static_cast<std::size_t>(j) + 1];
            const int tc = static_cast<int>(std::floor(0.5f * (x0 + x1))), tr = static_cast<int>(std::floor(0.5f * (z0 + z1)));
            const bool covered = t.PlayableAt(tr, tc);
            if (!covered) {
                // Ground outside the play area, lightly mottled so it reads as grass or gravel.
                const Color c = Scale(pal.rough, 0.975f + 0.05f * Hash01(static_cast<unsigned>(tc + 64), static_cast<unsigned>(tr + 64)));
                const Vec3 a = World(x0, z1, 0), b = World(x0, z0, 0), cc = World(x1, z0, 0), d = World(x1, z1, 0);
                AddPolygonFacing(bp.platform, {a, b, cc, d}, up, c);
                ground.AddTriangle(a, b, cc);
                ground.AddTriangle(a, cc, d);
            }
            AddPolygonFacing(bp.platform, {World(x0, z1, bottom), World(x0, z0, bottom), World(x1, z0, bottom),
                                           World(x1, z1, bottom)},
                             down, pal.underside);
            // Sides where the slab ends: a lip band, then the body fading downwards.
            struct Side {
                int di, dj;
                float ax, az, bx, bz;
            };
            const Side sides[4] = {{-1, 0, x0, z0, x0, z1}, {1, 0, x1, z0, x1, z1}, {0, -1, x0, z0, x1, z0},
                                   {0, 1, x0, z1, x1, z1}};
            for (const Side& s : sides) {
                if (inSlab(i + s.di, j + s.dj)) continue;
                const Vec3 out = glm::normalize(World(static_cast<float>(s.di), static_cast<float>(s.dj), 0) -
                                                World(0, 0, 0));
                const Vec3 a0 = World(s.ax, s.az, 0), b0 = World(s.bx, s.bz, 0);
                const Vec3 a1 = World(s.ax, s.az, -lipDepth), b1 = World(s.bx, s.bz, -lipDepth);
                const Vec3 a2 = World(s.ax, s.az, bottom), b2 = World(s.bx, s.bz, bottom);
                AddPolygonFacing(bp.platform, {a0, b0, b1, a1}, out, pal.slabLip);
                const auto v0 = static_cast<std::uint32_t>(bp.platform.positions.size());
                bp.platform.AddVertex(a1, out, pal.slabTop);
                bp.platform.AddVertex(b1, out, pal.slabTop);
                bp.platform.AddVertex(b2, out, pal.slabBottom);
                bp.platform.AddVertex(a2, out, pal.slabBottom);
                if (glm::dot(glm::cross(b1 - a1, b2 - a1), out) >= 0) {
                    bp.platform.AddTriangle(v0, v0 + 1, v0 + 2);
                    bp.platform.AddTriangle(v0, v0 + 2, v0 + 3);
                } else {
                    bp.platform.AddTriangle(v0, v0 + 2, v0 + 1);
                    bp.platform.AddTriangle(v0, v0 + 3, v0 + 2);
                }
                if (course.theme == Theme::Rooftops) {
                    // The building below the roof: a window in the middle of each stretch of facade.
                    const float len = glm::length(b0 - a0);
                    const float w = std::min(0.16f, 0.55f * len) / 2, top = -lipDepth - 0.08f,
                                bot = std::max(bottom + 0.06f, top - 0.16f);
                    if (w > 0.03f && bot < top) {
                        const Vec3 mid = (a0 + b0) * 0.5f + out * 0.003f;
                        const Vec3 along = glm::normalize(b0 - a0);
                        const unsigned hi = static_cast<unsigned>(i * 131 + j * 17 + s.di * 3 + s.dj * 5 + 1000);
                        const Color glass = Hash01(hi, 7) < 0.55f ? pal.accent : Color::Hex(0x3B4252);
                        const Vec3 base(mid.x, 0, mid.z);
                        const float oy = t.origin.y;
                        AddPolygonFacing(bp.platform,
                                         {base - along * w + Vec3(0, oy + top, 0), base + along * w + Vec3(0, oy + top, 0),
                                          base + along * w + Vec3(0, oy + bot, 0), base - along * w + Vec3(0, oy + bot, 0)},
                                         out, glass);
                    }
                }
            }
        }
    }
    bp.groundCollider = ground.Take();
}

// [SECTION] borders -------------------------------------------------------------------------

// One wall piece: inner face from a to b (world, at the ground), standing out along n by the
// wall's thickness, its top at topA / topB (world y). The top's edges are chamfered.
void Builder::WallPiece(const Vec3& a, const Vec3& b, const Vec3& n, float topA, float topB, const Color& side,
                        const Color& top, bool capA, bool capB) {
    const float th = k.wallThickness, ch = std::min(0.018f, 0.25f * th);
    const float ground = t.origin.y;
    auto at = [](const Vec3& p, float y) { return Vec3(p.x, y, p.z); };
    const Vec3 ao = a + n * th, bo = b + n * th;
    const Vec3 ai = a + n * ch, bi = b + n * ch, aoi = a + n * (th - ch), boi = b + n * (th - ch);
    const Color bevel = Mix(side, top, 0.5f);
    const Vec3 along = glm::normalize(b - a);
    AddPolygonFacing(bp.borders, {at(a, ground), at(b, ground), at(b, topB - ch), at(a, topA - ch)}, -n, side);
    AddPolygonFacing(bp.borders, {at(ao, ground), at(bo, ground), at(bo, topB - ch), at(ao, topA - ch)}, n, Scale(side, 0.92f));
    AddPolygonFacing(bp.borders, {at(a, topA - ch), at(b, topB - ch), at(bi, topB), at(ai, topA)},
                     glm::normalize(Vec3(0, 1, 0) - n), bevel);
    AddPolygonFacing(bp.borders, {at(ao, topA - ch), at(bo, topB - ch), at(boi, topB), at(aoi, topA)},
                     glm::normalize(Vec3(0, 1, 0) + n), bevel);
    AddPolygonFacing(bp.borders, {at(ai, topA), at(bi, topB), at(boi, topB), at(aoi, topA)}, Vec3(0, 1, 0), top);
    if (capA)
        AddPolygonFacing(bp.borders,
                         {at(a, ground), at(ao, ground), at(ao, topA - ch), at(aoi, topA), at(ai, topA), at(a, topA - ch)},
                         -along, Scale(side, 0.96f));
    if (capB)
        AddPolygonFacing(bp.borders,
                         {at(b, ground), at(bo, ground), at(bo, topB - ch), at(boi, topB), at(bi, topB), at(b, topB - ch)},
                         along, Scale(side, 0.96f));
}

void Builder::Borders() {
    // An edge of a playable tile that faces a non-playable neighbour, in map coordinates
    // along its line: s0..s1 (tiles), floor heights h0, h1 at its ends.
    struct Edge {
        int line;
        int s;  // index along the line (col for north/south, row for east/west)
        float h0, h1;
    };
    const float wh = k.wallHeight, th = k.wallThickness;
    std::set<std::tuple<long, long>> posts;
    for (int d = 0; d < 4; ++d) {
        const auto dir = static_cast<Direction>(d);
        int dr = 0, dc = 0;
        DirectionStep(dir, dr, dc);
        const bool alongCols = dir == Direction::North || dir == Direction::South;
        std::map<int, std::vector<Edge>> byLine;
        for (int row = 0; row < t.rows; ++row) {
            for (int col = 0; col < t.cols; ++col) {
                if (!t.PlayableAt(row, col) || t.PlayableAt(row + dr, col + dc)) continue;
                // A bridge is open to the drop beside it: a ball that rolls off falls.
                if (t.At(row, col).kind == TileKind::Bridge &&
                    (!t.InMap(row + dr, col + dc) || t.At(row + dr, col + dc).kind == TileKind::Empty))
                    continue;
                // So is the fairway beside a gap: a jump's lip and its landing.
                if (t.InMap(row + dr, col + dc) && t.At(row + dr, col + dc).kind == TileKind::Gap) continue;
                Edge e{};
                switch (dir) {
                    case Direction::North:
                        e = {row, col, FloorHeight(t, k, row, col, 0, 1), FloorHeight(t, k, row, col, 1, 1)};
                        break;
                    case Direction::South:
                        e = {row + 1, col, FloorHeight(t, k, row, col, 0, 0), FloorHeight(t, k, row, col, 1, 0)};
                        break;
                    case Direction::East:
                        e = {col + 1, row, FloorHeight(t, k, row, col, 1, 1), FloorHeight(t, k, row, col, 1, 0)};
                        break;
                    case Direction::West:
                        e = {col, row, FloorHeight(t, k, row, col, 0, 1), FloorHeight(t, k, row, col, 0, 0)};
                        break;
                }
                // Behind a curve's wall (or inside its inner one) the curved wall is the border.
                if (!t.curves.empty()) {
                    const float l = static_cast<float>(e.line), s0 = static_cast<float>(e.s), s1 = s0 + 1;
                    if (alongCols ? EdgeHiddenByCurve(s0, l, s1, l) : EdgeHiddenByCurve(l, s0, l, s1)) continue;
                }
                byLine[e.line].push_back(e);
            }
        }
        const Vec3 n = DirectionVector(dir);
        // Map point on this direction's line at position s along it.
        auto mapPoint = [&](int line, float s, float h) {
            return alongCols ? World(s, static_cast<float>(line), h) : World(static_cast<float>(line), s, h);
        };
        // The fairway tile at index s along the line (inside of the border).
        auto insideTile = [&](int line, int s, int& row, int& col) {
            if (alongCols) {
                row = dir == Direction::North ? line : line - 1;
                col = s;
            } else {
                col = dir == Direction::West ? line : line - 1;
                row = s;
            }
        };
        for (auto& [line, edges] : byLine) {
            std::sort(edges.begin(), edges.end(), [](const Edge& x, const Edge& y) { return x.s < y.s; });
            for (std::size_t i = 0; i < edges.size();) {
                // Grow a run while the next edge continues it at the same gradient.
                std::size_t j = i + 1;
                while (j < edges.size() && edges[j].s == edges[j - 1].s + 1 &&
                       std::fabs(edges[j].h0 - edges[j - 1].h1) < 1e-4f &&
                       std::fabs((edges[j].h1 - edges[j].h0) - (edges[i].h1 - edges[i].h0)) < 1e-4f)
                    ++j;
                const int s0 = edges[i].s, s1 = edges[j - 1].s + 1;
                const float h0 = edges[i].h0, h1 = edges[j - 1].h1;
                const Vec3 a = mapPoint(line, static_cast<float>(s0), 0), b = mapPoint(line, static_cast<float>(s1), 0);
                const Vec3 along = glm::normalize(b - a);
                const float len = glm::length(b - a);

                // Render: planks (or brick courses) of half a tile, shaded alternately.
                const int pieces = std::max(1, static_cast<int>(std::lround(len / (0.5f * ts))));
                for (int p = 0; p < pieces; ++p) {
                    const float f0 = static_cast<float>(p) / static_cast<float>(pieces);
                    const float f1 = static_cast<float>(p + 1) / static_cast<float>(pieces);
                    const float shade = p % 2 == 0 ? 1.0f : 0.94f;
                    WallPiece(a + (b - a) * f0, a + (b - a) * f1, n, t.origin.y + h0 + (h1 - h0) * f0 + wh,
                              t.origin.y + h0 + (h1 - h0) * f1 + wh, Scale(pal.border, shade),
                              Scale(pal.borderShade, shade), p == 0, p == pieces - 1);
                }

                // Collider: one box per run; a sloped run tilts its box along the ramp and
                // reaches a wall height below the floor.
                ColliderShape box;
                box.kind = ShapeKind::Box;
                const Vec3 topA = a + Vec3(0, h0 + wh, 0), topB = b + Vec3(0, h1 + wh, 0);
                const float base = t.origin.y;
                if (std::fabs(h1 - h0) < 1e-5f) {
                    const float top = base + h0 + wh;
                    box.center = (a + b) * 0.5f + n * (th / 2);
                    box.center.y = (top + base) / 2;
                    box.halfExtents = {len / 2, (top - base) / 2, th / 2};
                    box.rotation = math::LookRotation(n, Vec3(0, 1, 0));
                    // LookRotation makes the box's z the normal: its x then runs along the wall.
                } else {
                    const Vec3 x = glm::normalize(topB - topA);
                    const Vec3 z = n;
                    const Vec3 y = glm::normalize(glm::cross(z, x));
                    const Vec3 yUp = y.y < 0 ? -y : y;
                    const float height = 2 * wh;
                    box.center = (topA + topB) * 0.5f + n * (th / 2) - yUp * (height / 2);
                    box.halfExtents = {glm::length(topB - topA) / 2, height / 2, th / 2};
                    box.rotation = math::LookRotation(n, yUp);
                }
                bp.borderColliders.push_back(box);

                // Corner posts where the fairway turns away: fill the square the two runs miss.
                for (int end = 0; end < 2; ++end) {
                    const int s = end == 0 ? s0 : s1 - 1, beyond = end == 0 ? s - 1 : s + 1;
                    int row = 0, col = 0, brow = 0, bcol = 0;
                    insideTile(line, s, row, col);
                    insideTile(line, beyond, brow, bcol);
                    if (t.PlayableAt(brow, bcol)) continue;
                    const Vec3 corner = end == 0 ? a : b;
                    const Vec3 out = end == 0 ? -along : along;
                    const float h = end == 0 ? h0 : h1;
                    const Vec3 centre = corner + n * (th / 2) + out * (th / 2);
                    const auto key = std::make_tuple(std::lround(centre.x * 1000), std::lround(centre.z * 1000));
                    if (!posts.insert(key).second) continue;
                    // The post's inner face runs along `out`, one thickness long.
                    const Vec3 p0 = end == 0 ? corner - along * th : corner;
                    const Vec3 p1 = end == 0 ? corner : corner + along * th;
                    const float topY = t.origin.y + h + wh + 0.012f;
                    WallPiece(p0, p1, n, topY, topY, Scale(pal.border, 0.97f), Scale(pal.borderShade, 0.9f), true, true);
                    ColliderShape post;
                    post.kind = ShapeKind::Box;
                    post.center = {centre.x, (topY + base) / 2, centre.z};
                    post.halfExtents = {th / 2, (topY - base) / 2, th / 2};
                    bp.borderColliders.push_back(post);
                }
                i = j;
            }
        }
    }
}

// [SECTION] curves ---------------------------------------------------------------------------

// Walls along a quarter circle are cut into this many straight pieces per tile of radius
// (and at least a dozen): a chord of about 7 degrees, smooth to the ball. Even, so that the
// bend's middle falls on a joint.
int ArcSegments(const CurveDef& c) { return 6 * c.outer + 6; }

bool Builder::HiddenBehindCurve(int row, int col, const float us[4], const float vs[4]) const {
    const CurveDef* c = t.CurveAt(row, col);
    if (!c) return false;
    for (int q = 0; q < 4; ++q) {
        float r = 0, through = 0;
        if (!c->Polar(static_cast<float>(col) + us[q], static_cast<float>(row) + 1 - vs[q], r, through) ||
            r < static_cast<float>(c->outer))
            return false;
    }
    return true;
}

bool Builder::EdgeHiddenByCurve(float ax, float ay, float bx, float by) const {
    for (const CurveDef& c : t.curves) {
        const float mx = 0.5f * (ax + bx), my = 0.5f * (ay + by);
        float r = 0, through = 0;
        if (!c.Polar(mx, my, r, through)) continue;
        const float da = std::hypot(ax - c.centre.x, ay - c.centre.y), db = std::hypot(bx - c.centre.x, by - c.centre.y);
        if (std::min(da, db) >= static_cast<float>(c.outer) - 1e-4f) return true;
        if (c.inner > 0 && std::max(da, db) <= c.inner + 1e-4f) return true;
    }
    return false;
}

// A curved wall whose face (the ball's side) runs along `radius`; it stands out away from
// the centre when `outward` (the outer wall), towards it otherwise.
void Builder::ArcWall(const CurveDef& c, float radius, bool outward) {
    const int n = ArcSegments(c);
    const float wh = k.wallHeight, th = k.wallThickness / ts, base = t.origin.y;
    const float side = outward ? 1.0f : -1.0f;
    const float level = static_cast<float>(c.level) * k.heightStep;
    auto floorAt = [&](float through) {
        const engine::Vec2 p = ArcPoint(c, radius, through);
        return level + c.BankAt(p.x, p.y);
    };
    // The face's and the back's points, with the wall's top above the floor at the face.
    std::vector<Vec3> face, back;
    std::vector<float> top;
    for (int i = 0; i <= n; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(n);
        const engine::Vec2 a = ArcPoint(c, radius, f), b = ArcPoint(c, radius + side * th, f);
        top.push_back(base + floorAt(f) + wh);
        face.push_back(World(a.x, a.y, 0));
        back.push_back(World(b.x, b.y, 0));
    }
    const Vec3 centre = World(c.centre.x, c.centre.y, 0);
    auto at = [](const Vec3& p, float y) { return Vec3(p.x, y, p.z); };
    for (int i = 0; i < n; ++i) {
        // Planks of about half a tile, shaded in turn, as the straight borders.
        const float arcPerSegment = 0.5f * math::kPi * radius / static_cast<float>(n);  // tiles
        const int plank = static_cast<int>(static_cast<float>(i) * arcPerSegment / 0.5f);
        const float shade = plank % 2 == 0 ? 1.0f : 0.94f;
        const Vec3 midFace = 0.5f * (face[i] + face[i + 1]);
        Vec3 towardsBall = glm::normalize(Vec3(centre.x - midFace.x, 0, centre.z - midFace.z));
        if (!outward) towardsBall = -towardsBall;
        AddPolygonFacing(bp.borders, {at(face[i], base), at(face[i + 1], base), at(face[i + 1], top[i + 1]), at(face[i], top[i])},
                         towardsBall, Scale(pal.border, shade));
        AddPolygonFacing(bp.borders, {at(back[i], base), at(back[i + 1], base), at(back[i + 1], top[i + 1]), at(back[i], top[i])},
                         -towardsBall, Scale(pal.border, 0.92f * shade));
        AddPolygonFacing(bp.borders, {at(face[i], top[i]), at(face[i + 1], top[i + 1]), at(back[i + 1], top[i + 1]), at(back[i], top[i])},
                         Vec3(0, 1, 0), Scale(pal.borderShade, shade));
        // Collider: a box on the chord, reaching a little past each joint so the pieces close.
        const Vec3 along = face[i + 1] - face[i];
        const float len = glm::length(along);
        const float topY = std::max(top[i], top[i + 1]);
        ColliderShape box;
        box.kind = ShapeKind::Box;
        box.center = midFace - towardsBall * (0.5f * k.wallThickness);
        box.center.y = 0.5f * (topY + base);
        box.halfExtents = {0.5f * len + 0.25f * k.wallThickness, 0.5f * (topY - base), 0.5f * k.wallThickness};
        box.rotation = math::LookRotation(-towardsBall, Vec3(0, 1, 0));
        bp.borderColliders.push_back(box);
    }
    // End caps where the wall meets the straight border.
    for (int end = 0; end < 2; ++end) {
        const int i = end == 0 ? 0 : n;
        const Vec3 dir = glm::normalize(end == 0 ? face[0] - face[1] : face[n] - face[n - 1]);
        AddPolygonFacing(bp.borders, {at(face[i], base), at(back[i], base), at(back[i], top[i]), at(face[i], top[i])}, dir,
                         Scale(pal.border, 0.96f));
    }
}

// Ground over the fairway a curve cuts off: behind its outer wall (out to the square's
// corner) or inside its inner wall, a little above the floor it covers.
void Builder::ArcFill(const CurveDef& c, bool behindOuter) {
    const int n = ArcSegments(c);
    const float level = static_cast<float>(c.level) * k.heightStep, lift = 0.005f;
    const Color colour = Scale(pal.rough, 0.98f);
    const float outer = static_cast<float>(c.outer);
    // Out along a ray to the square's side: radius outer / max(cos, sin).
    auto reach = [&](float f) {
        const float a = f * 0.5f * math::kPi;
        return outer / std::max(std::cos(a), std::sin(a));
    };
    // Behind a banked wall the ground eases back down to the level by the square's sides,
    // so it meets the ground around the bend (the floor under it is hidden, see
    // HiddenBehindCurve). Near the bend's ends, where the strip behind the wall is thin, it
    // keeps the bank and the skirt below closes the step.
    auto eased = [&](float radius, float f) {
        const float start = outer + kBankHeldBehindWall, side = reach(f);
        if (radius <= start || side - start < kBankEaseMin) return 1.0f;
        const float x = std::clamp((radius - start) / (side - start), 0.0f, 1.0f);
        return 1 - x * x * (3 - 2 * x);
    };
    auto point = [&](float radius, float through) {
        const engine::Vec2 p = ArcPoint(c, radius, through);
        return World(p.x, p.y, level + c.BankAt(p.x, p.y) * eased(radius, through) + lift);
    };
    // Where the fill's edge lies on the square's side and no fairway goes on beyond it, a face
    // down to the ground beyond closes the slit the lift (or what is left of a bank near the
    // bend's ends) would open there: seen from the side it showed as a thin dark line. It is
    // lit as the ground is, so the few millimetres of it read as ground too.
    const Vec3 up(0, 1, 0);
    auto skirt = [&](float r0, float f0, float r1, float f1, const engine::Vec2& beyond) {
        if (t.PlayableAt(static_cast<int>(std::floor(beyond.y)), static_cast<int>(std::floor(beyond.x)))) return;
        const engine::Vec2 m0 = ArcPoint(c, r0, f0), m1 = ArcPoint(c, r1, f1);
        const Vec3 a = point(r0, f0), b = point(r1, f1);
        const Vec3 out = World(beyond.x, beyond.y, 0) - World(0.5f * (m0.x + m1.x), 0.5f * (m0.y + m1.y), 0);
        AddPolygonFacing(bp.floor, {a, b, World(m1.x, m1.y, 0), World(m0.x, m0.y, 0)}, out, colour, &up);
    };
    if (!behindOuter) {
        // Its two straight edges run along the square's sides from the centre.
        skirt(0, 0, c.inner, 0, ArcPoint(c, 0.5f * c.inner, -0.02f));
        skirt(0, 1, c.inner, 1, ArcPoint(c, 0.5f * c.inner, 1.02f));
    }
    for (int i = 0; i < n; ++i) {
        const float f0 = static_cast<float>(i) / static_cast<float>(n), f1 = static_cast<float>(i + 1) / static_cast<float>(n);
        if (!behindOuter) {
            AddPolygonFacing(bp.floor, {point(0, 0), point(c.inner, f0), point(c.inner, f1)}, Vec3(0, 1, 0), colour);
            continue;
        }
        // A bank eases down behind the wall: in rings, the first out to where it starts to, so
        // the fill follows it.
        const int rings = c.bank > 0 ? 2 * c.outer + 2 : 1;
        auto ring = [&](float f, int q) {
            if (rings == 1) return q == 0 ? outer : reach(f);
            const float start = std::min(outer + kBankHeldBehindWall, reach(f));
            if (q == 0) return outer;
            return start + static_cast<float>(q - 1) / static_cast<float>(rings - 1) * (reach(f) - start);
        };
        for (int q = 0; q < rings; ++q)
            AddPolygonFacing(bp.floor, {point(ring(f0, q), f0), point(ring(f1, q), f1), point(ring(f1, q + 1), f1), point(ring(f0, q + 1), f0)},
                             up, colour, &up);
        const float fm = 0.5f * (f0 + f1);
        skirt(reach(f0), f0, reach(f1), f1, ArcPoint(c, reach(fm) + 0.02f, fm));
    }
}

void Builder::Curves() {
    for (const CurveDef& c : t.curves) {
        ArcWall(c, static_cast<float>(c.outer), true);
        ArcFill(c, true);
        if (c.inner > 0) {
            ArcWall(c, c.inner, false);
            ArcFill(c, false);
        }
    }
}

// [SECTION] tunnels --------------------------------------------------------------------------

// Over each tunnel tile a roof resting on raised side walls; its mouths (where the fairway
// runs on uncovered) carry a lintel so the opening reads from afar.
void Builder::Tunnels() {
    const bool park = course.theme == Theme::Park;
    const Color roofTop = park ? Color::Hex(0x4F8F3E) : Color::Hex(0x7C8591);
    const Color roofSide = park ? Color::Hex(0x3F7632) : Color::Hex(0x5F6670);
    const Color trim = park ? Color::Hex(0x6A4A2E) : Color::Hex(0xFFD27A);
    const float th = k.wallThickness, roofThick = 0.05f;
    const float clear = std::max(k.wallHeight + 0.08f, 5 * k.ballRadius);  // floor to the roof's underside
    for (int row = 0; row < t.rows; ++row) {
        for (int col = 0; col < t.cols; ++col) {
            if (t.At(row, col).kind != TileKind::Tunnel) continue;
            const float floorY = FloorHeight(t, k, row, col, 0.5f, 0.5f);
            const Vec3 centre = World(static_cast<float>(col) + 0.5f, static_cast<float>(row) + 0.5f, floorY);
            // Widen the roof over the borders on the closed sides.
            float grow[4] = {0, 0, 0, 0};
            for (int d = 0; d < 4; ++d) {
                int dr = 0, dc = 0;
                DirectionStep(static_cast<Direction>(d), dr, dc);
                if (!t.PlayableAt(row + dr, col + dc)) grow[d] = th;
            }
            const float halfX = 0.5f * ts + 0.5f * (grow[1] + grow[3]), halfZ = 0.5f * ts + 0.5f * (grow[0] + grow[2]);
            const Vec3 mid = centre + Vec3(0.5f * (grow[1] - grow[3]), 0, 0.5f * (grow[0] - grow[2]));
            const Vec3 roofCentre = mid + Vec3(0, clear + 0.5f * roofThick, 0);
            prim::Box(bp.roof, roofCentre, {halfX, 0.5f * roofThick, halfZ}, roofSide, roofTop);
            bp.roofColliders.push_back({ShapeKind::Box, roofCentre, math::Identity(), {halfX, 0.5f * roofThick, halfZ}});
            ColliderShape area;
            area.kind = ShapeKind::Box;
            area.center = mid + Vec3(0, 0.5f * (clear + roofThick), 0);
            area.halfExtents = {halfX, 0.5f * (clear + roofThick) + 0.01f, halfZ};
            bp.roofAreas.push_back(area);
            for (int d = 0; d < 4; ++d) {
                int dr = 0, dc = 0;
                DirectionStep(static_cast<Direction>(d), dr, dc);
                const Vec3 n = DirectionVector(static_cast<Direction>(d));
                const bool alongX = std::fabs(n.z) > 0.5f;  // a side facing north or south runs along x
                const Vec3 sideCentre = mid + n * ((alongX ? halfZ : halfX) - 0.5f * th);
                const Vec3 half = alongX ? Vec3(halfX, 0, 0.5f * th) : Vec3(0.5f * th, 0, halfZ);
                if (grow[d] > 0) {
                    // The side wall raised from the border's top to the roof.
                    const float lo = k.wallHeight, hi = clear;
                    prim::Box(bp.roof, sideCentre + Vec3(0, 0.5f * (lo + hi), 0), half + Vec3(0, 0.5f * (hi - lo), 0), roofSide);
                } else if (t.At(row + dr, col + dc).kind != TileKind::Tunnel) {
                    // A mouth: a lintel under the roof's edge.
                    const float drop = 0.04f;
                    prim::Box(bp.roof, sideCentre + Vec3(0, clear - 0.5f * drop, 0) + n * (0.5f * th),
                              half + Vec3(0, 0.5f * drop, 0), trim);
                }
            }
        }
    }
}

// [SECTION] props and the moving obstacle ---------------------------------------------------

void Builder::Props() {
    unsigned seed = 1;
    for (const PropDef& p : t.props) {
        const Vec3 at = World(p.at.x, p.at.y, GroundHeight(p.at.x, p.at.y));
        BuildProp(p.kind, pal, at, p.rotation, p.scale, seed++ * 7919u + static_cast<unsigned>(t.rows * 31 + t.cols),
                  bp.decoration, bp.propColliders);
    }
}

void Builder::Bar(const ObstacleDef& o, MovingObstacle& m, float floorY, const Color& paint, const Color& stripe) {
    // A post with a bar sweeping at ball height around it.
    const float r = k.ballRadius;
    m.pivot = World(o.at.x, o.at.y, floorY + r);
    m.axis = {0, 1, 0};
    m.rotation = math::Euler(0, o.phase, 0);
    const float half = o.length / 2, hh = 0.55f * r, hw = 0.5f * r;
    const int bands = 6;
    for (int i = 0; i < bands; ++i) {
        const float x0 = -half + o.length * static_cast<float>(i) / bands;
        const float x1 = -half + o.length * static_cast<float>(i + 1) / bands;
        prim::Box(m.mesh, {(x0 + x1) / 2, 0, 0}, {(x1 - x0) / 2, hh, hw}, i % 2 == 0 ? paint : stripe);
    }
    prim::Cylinder(m.mesh, {0, -hh, 0}, 1.6f * hw, 1.6f * hw, 2 * hh + 0.01f, 10, stripe, paint);
    m.colliders.push_back({ShapeKind::Box, {0, 0, 0}, math::Identity(), {half, hh, hw}});
    // The post it turns on, fixed, rising above the borders.
    const Vec3 base = World(o.at.x, o.at.y, floorY);
    const float postH = k.wallHeight + 0.1f;
    prim::Cylinder(bp.decoration, base, 0.6f * r, 0.6f * r, postH, 8, Color::Hex(0x9AA0A8), paint);
    prim::Blob(bp.decoration, base + Vec3(0, postH + 0.02f, 0), Vec3(0.03f), 6, 4, paint);
    bp.propColliders.push_back(
        {ShapeKind::Cylinder, base + Vec3(0, postH / 2, 0), math::Identity(), {0.6f * r, postH / 2, 0.6f * r}});
}

void Builder::Windmill(const ObstacleDef& o, MovingObstacle& m, float floorY) {
    // A mill over the fairway tile with a tunnel through it; the sails turn in front of
    // the tunnel's mouth on the `facing` side.
    const Vec3 f = DirectionVector(o.facing);
    const Quat turn = math::LookRotation(f, Vec3(0, 1, 0));  // local z = facing
    const Vec3 base = World(o.at.x, o.at.y, floorY);
    const float w = 0.5f * ts, d = 0.22f * ts, tunnelHalf = 3.2f * k.ballRadius, tunnelH = 2.6f * k.ballRadius;
    const float bodyH = 0.55f * ts;
    const bool park = course.theme == Theme::Park;
    const Color wall = park ? Color::Hex(0xF3E7D3) : Color::Hex(0x9AA0A8);
    const Color roof = park ? Color::Hex(0xE86A5A) : Color::Hex(0x5F646D);
    MeshData mill;
    std::vector<ColliderShape> parts;
    auto block = [&](Vec3 c, Vec3 h, const Color& col) {
        prim::Box(mill, c, h, col);
        parts.push_back({ShapeKind::Box, c, math::Identity(), h});
    };
    const float sideHalf = (w - tunnelHalf) / 2;
    block({-(tunnelHalf + sideHalf), bodyH / 2, 0}, {sideHalf, bodyH / 2, d}, wall);
    block({tunnelHalf + sideHalf, bodyH / 2, 0}, {sideHalf, bodyH / 2, d}, wall);
    block({0, (bodyH + tunnelH) / 2, 0}, {tunnelHalf, (bodyH - tunnelH) / 2, d}, wall);
    if (!park) {
        // On a roof the same body is an exhaust-fan housing: a flat lid with a vent stack
        // and louvres down its sides, in place of the mill's roof.
        prim::Box(mill, {0, bodyH + 0.02f, 0}, {w + 0.03f, 0.02f, d + 0.03f}, Color::Hex(0x6E747E), Color::Hex(0xB4B9C0));
        prim::Cylinder(mill, {0.5f * w, bodyH + 0.04f, 0}, 0.07f, 0.06f, 0.16f, 10, Color::Hex(0x8A9099), Color::Hex(0x3A3E45));
        for (int side = -1; side <= 1; side += 2)
            for (int l = 0; l < 4; ++l)
                prim::Box(mill, {static_cast<float>(side) * (w - 0.5f * (w - tunnelHalf)), bodyH * (0.3f + 0.15f * static_cast<float>(l)), d + 0.004f},
                          {0.5f * (w - tunnelHalf) - 0.03f, 0.012f, 0.006f}, Color::Hex(0x5F646D));
    } else {
        // A four-sided cone turned square to the body, then stretched to its depth.
        MeshData cone, square;
        prim::Cylinder(cone, {0, 0, 0}, 1.0f, 0.0f, 0.42f * ts, 4, roof, roof, true);
        square.Append(cone, math::Compose({0, 0, 0}, math::Euler(0, 45, 0), Vec3(1)));
        const float half = std::sqrt(0.5f);  // the turned cone's half width
        mill.Append(square, math::Compose({0, bodyH, 0}, math::Identity(),
                                          Vec3((w + 0.05f) / half, 1, (d + 0.05f) / half)));
    }
    prim::Box(mill, {0, tunnelH + 0.015f, d + 0.004f}, {tunnelHalf + 0.015f, 0.012f, 0.006f}, roof);
    bp.decoration.Append(mill, math::Compose(base, turn, Vec3(1)));
    for (ColliderShape s : parts) {
        s.center = base + turn * s.center;
        s.rotation = turn * s.rotation;
        bp.propColliders.push_back(s);
    }
    // Sails: the hub in front of the face, blades reaching down to just above the floor.
    const float hubH = bodyH * 0.62f;
    m.pivot = base + turn * Vec3(0, hubH, d + 0.05f);
    m.axis = f;
    // Own +y along the facing, so the sails turn about it.
    m.rotation = turn * math::Euler(90, 0, 0) * math::Euler(0, o.phase, 0);
    const float len = std::min(o.length, hubH - k.ballRadius * 0.4f);
    for (int i = 0; i < 4; ++i) {
        const Quat q = math::Euler(0, 90.0f * static_cast<float>(i), 0);
        const Vec3 c = q * Vec3(0, 0, len / 2 + 0.03f);
        const Vec3 h = q * Vec3(0.012f, 0.015f, len / 2);
        const Vec3 hAbs(std::fabs(h.x), std::fabs(h.y), std::fabs(h.z));
        if (park) {
            prim::Box(m.mesh, c, hAbs, i % 2 == 0 ? Color::Hex(0x8A5A30) : Color::Hex(0x7A4E2A));
            const Vec3 sail = q * Vec3(0.05f, 0.008f, len * 0.38f);
            prim::Box(m.mesh, q * Vec3(0.06f, 0, len * 0.58f + 0.03f),
                      {std::fabs(sail.x), std::fabs(sail.y), std::fabs(sail.z)}, Color::Hex(0xFFFFFF));
        } else {
            // Broad fan blades, warning-striped at their tips.
            const Vec3 blade = q * Vec3(0.05f, 0.01f, len * 0.42f);
            const Vec3 tip = q * Vec3(0.05f, 0.011f, len * 0.08f);
            prim::Box(m.mesh, q * Vec3(0.035f, 0, len * 0.45f + 0.03f), {std::fabs(blade.x), std::fabs(blade.y), std::fabs(blade.z)},
                      Color::Hex(0x9AA0A8));
            prim::Box(m.mesh, q * Vec3(0.035f, 0, len * 0.92f + 0.03f), {std::fabs(tip.x), std::fabs(tip.y), std::fabs(tip.z)},
                      i % 2 == 0 ? Color::Hex(0xFFD27A) : Color::Hex(0x2B2D33));
        }
        // Spar and sail are both solid: what the player sees blocking the tunnel does.
        m.colliders.push_back({ShapeKind::Box, q * Vec3(0.035f, 0, len / 2 + 0.03f), q, {0.05f, 0.02f, len / 2}});
    }
    prim::Cylinder(m.mesh, {0, -0.03f, 0}, 0.035f, 0.035f, 0.06f, 8, roof, roof, true);
}

void Builder::Slider(const ObstacleDef& o, MovingObstacle& m, float floorY, const Color& paint, const Color& stripe) {
    // A low block, striped like a barrier, travelling across the fairway.
    const Vec3 f = DirectionVector(o.facing);
    const float hh = 1.2f * k.ballRadius, halfAcross = 0.16f * ts, halfAlong = 0.1f * ts;
    m.slides = true;
    m.pivot = World(o.at.x, o.at.y, floorY + hh + 0.002f);
    m.rotation = math::LookRotation(f, Vec3(0, 1, 0));
    m.slideAxis = glm::normalize(glm::cross(Vec3(0, 1, 0), f));
    m.slideTravel = o.length;
    m.phase = o.phase;
    const int bands = 4;
    for (int i = 0; i < bands; ++i) {
        const float x0 = -halfAcross + 2 * halfAcross * static_cast<float>(i) / bands;
        const float x1 = -halfAcross + 2 * halfAcross * static_cast<float>(i + 1) / bands;
        prim::Box(m.mesh, {(x0 + x1) / 2, 0, 0}, {(x1 - x0) / 2, hh, halfAlong}, i % 2 == 0 ? paint : stripe);
    }
    m.colliders.push_back({ShapeKind::Box, {0, 0, 0}, math::Identity(), {halfAcross, hh, halfAlong}});
}

void Builder::Bumper(const ObstacleDef& o, float floorY, const Color& paint) {
    // A fat post with a rubber ring at ball height: it looks like it throws the ball back.
    const float radius = o.length / 2, height = k.wallHeight + 0.04f;
    const Vec3 base = World(o.at.x, o.at.y, floorY);
    const Color rubber = course.theme == Theme::Park ? Color::Hex(0xFFFFFF) : Color::Hex(0x4FC3C9);
    prim::Cylinder(bp.decoration, base, radius * 0.92f, radius * 0.92f, height, 16, paint, paint);
    prim::Cylinder(bp.decoration, base + Vec3(0, 0.3f * k.ballRadius, 0), radius, radius, 1.4f * k.ballRadius, 16,
                   rubber, rubber);
    prim::Blob(bp.decoration, base + Vec3(0, height, 0), Vec3(radius * 0.9f, radius * 0.35f, radius * 0.9f), 12, 4,
               rubber);
    bp.bumperColliders.push_back(
        {ShapeKind::Cylinder, base + Vec3(0, height / 2, 0), math::Identity(), {radius, height / 2, radius}});
}

void Builder::Gate(const ObstacleDef& o, float floorY) {
    // A wall across the fairway through `at`, from border to border, with an opening at `at`.
    const Vec3 f = DirectionVector(o.facing);
    const Vec3 across = glm::normalize(glm::cross(Vec3(0, 1, 0), f));
    const Quat turn = math::LookRotation(f, Vec3(0, 1, 0));  // local x = across
    const int col = static_cast<int>(std::floor(o.at.x)), row = static_cast<int>(std::floor(o.at.y));
    const Vec3 tileCentre = World(static_cast<float>(col) + 0.5f, static_cast<float>(row) + 0.5f, floorY);
    const Vec3 at = World(o.at.x, o.at.y, floorY);
    // How many playable tiles the fairway runs on either side, across the gate.
    int dRow = 0, dCol = 0;
    DirectionStep(o.facing == Direction::North || o.facing == Direction::South ? Direction::East : Direction::North,
                  dRow, dCol);
    const float sign = glm::dot(World(static_cast<float>(dCol), static_cast<float>(dRow), 0) - World(0, 0, 0), across) > 0
                           ? 1.0f
                           : -1.0f;
    int reach[2] = {0, 0};  // towards -across, +across
    for (int side = 0; side < 2; ++side) {
        const int step = (side == 1) == (sign > 0) ? 1 : -1;
        while (t.PlayableAt(row + dRow * step * (reach[side] + 1), col + dCol * step * (reach[side] + 1))) ++reach[side];
    }
    const float offset = glm::dot(at - tileCentre, across);
    const float gap = 0.5f * o.length, th = 0.5f * k.wallThickness;
    const float wh = k.wallHeight + 0.06f;
    const Vec3 centreLine = tileCentre + f * glm::dot(at - tileCentre, f);
    for (int side = 0; side < 2; ++side) {
        const float s = side == 0 ? -1.0f : 1.0f;
        const float inner = offset + s * gap;
        const float outer = s * (0.5f + static_cast<float>(reach[side])) * ts;
        if ((outer - inner) * s <= 0.01f) continue;
        const float mid = 0.5f * (inner + outer), len = 0.5f * std::fabs(outer - inner);
        const Vec3 c = centreLine + across * mid + Vec3(0, wh / 2, 0);
        MeshData piece;
        prim::Box(piece, {0, 0, 0}, {len, wh / 2, th}, pal.border, pal.borderShade);
        bp.borders.Append(piece, math::Compose(c, turn, Vec3(1)));
        bp.borderColliders.push_back({ShapeKind::Box, c, turn, {len, wh / 2, th}});
    }
    // A lintel over the opening marks it from afar.
    const Vec3 top = centreLine + across * offset + Vec3(0, wh + 0.03f, 0);
    MeshData lintel;
    prim::Box(lintel, {0, 0, 0}, {gap + 2 * th, 0.03f, th}, pal.borderShade, pal.border);
    bp.borders.Append(lintel, math::Compose(top, turn, Vec3(1)));
}

void Builder::Turntable(const ObstacleDef& o, MovingObstacle& m, float floorY, const Color& paint, const Color& stripe) {
    const float radius = kTurntableRadius * ts, plate = 0.04f;
    const float vaneHigh = 1.6f * k.ballRadius, vaneHalf = 0.015f, hub = 0.05f * ts;
    m.stepped = true;
    m.turnStep = o.turn;
    m.pause = o.pause;
    m.pivot = World(o.at.x, o.at.y, floorY);
    m.axis = {0, 1, 0};
    m.rotation = math::Euler(0, o.phase, 0);
    // The disc: a steel plate whose top is the floor's level, a painted ring round its rim.
    const Color steel = Scale(pal.border, 0.85f);
    prim::Cylinder(m.mesh, {0, -plate, 0}, radius, radius, plate, kHoleSegments, Scale(steel, 0.7f), steel);
    prim::Cylinder(m.mesh, {0, 0, 0}, radius, radius, 0.002f, kHoleSegments, stripe, stripe);
    prim::Cylinder(m.mesh, {0, 0, 0}, radius - 0.03f, radius - 0.03f, 0.003f, kHoleSegments, steel, steel);
    m.colliders.push_back({ShapeKind::Cylinder, {0, -plate / 2, 0}, math::Identity(), {radius, plate / 2, radius}});
    // Four vanes from the hub to the rim, pointing to the tile's corners at the start.
    for (int i = 0; i < 4; ++i) {
        const Quat q = math::Euler(0, 45.0f + 90.0f * static_cast<float>(i), 0);
        const float half = 0.5f * (radius - hub);
        const Vec3 c = q * Vec3(0, vaneHigh / 2, hub + half);
        // Boxes are drawn square to their frame: each vane is drawn turned into place.
        MeshData vane;
        prim::Box(vane, {0, 0, 0}, {vaneHalf, vaneHigh / 2, half}, paint, stripe);
        m.mesh.Append(vane, math::Compose(c, q, Vec3(1)));
        m.colliders.push_back({ShapeKind::Box, c, q, {vaneHalf, vaneHigh / 2, half}});
    }
    prim::Cylinder(m.mesh, {0, 0, 0}, hub, hub, vaneHigh + 0.01f, 12, stripe, paint);
    m.colliders.push_back({ShapeKind::Cylinder, {0, vaneHigh / 2, 0}, math::Identity(), {hub, vaneHigh / 2, hub}});

    // Fixed posts in the tile's corners, each with a face that touches the disc's circle
    // across the corner: no ball gets round the disc outside the vanes, and a ball coming
    // in off the middle of a side is turned into the pocket facing it.
    const int col = static_cast<int>(std::floor(o.at.x)), row = static_cast<int>(std::floor(o.at.y));
    const float postHigh = k.wallHeight;
    for (int q = 0; q < 4; ++q) {
        const float du = (q == 0 || q == 3) ? 1.0f : -1.0f, dv = (q == 0 || q == 1) ? 1.0f : -1.0f;
        // The face's line, across the corner, at the fence's distance from the centre.
        const float faceAt = kTurntableFence;  // tiles, along the diagonal
        const float cornerAt = std::sqrt(0.5f);
        const float depth = cornerAt - faceAt;           // face to corner, tiles
        // The face reaches the tile's sides; the back reaches the corner and, past the sides,
        // a little into a neighbouring lane's corner, where it turns the ball in.
        const float halfWidth = faceAt * std::tan(math::kPi / 8);
        const float along = faceAt + depth / 2;
        const Vec3 centre = FloorPoint(row, col, 0.5f + du * along * std::sqrt(0.5f), 0.5f + dv * along * std::sqrt(0.5f));
        const Vec3 outward = glm::normalize(Vec3(centre.x - m.pivot.x, 0, centre.z - m.pivot.z));
        const Quat turn = math::LookRotation(outward, Vec3(0, 1, 0));
        const Vec3 half(halfWidth * ts, postHigh / 2, depth / 2 * ts);
        const Vec3 at = centre + Vec3(0, postHigh / 2, 0);
        MeshData post;
        prim::Box(post, {0, 0, 0}, half, pal.border, pal.borderShade);
        bp.borders.Append(post, math::Compose(at, turn, Vec3(1)));
        bp.borderColliders.push_back({ShapeKind::Box, at, turn, half});
    }
}

void Builder::Obstacles() {
    const bool park = course.theme == Theme::Park;
    const Color paint = park ? Color::Hex(0xE86A5A) : Color::Hex(0xFFD27A);
    const Color stripe = park ? Color::Hex(0xFFFFFF) : Color::Hex(0x2B2D33);
    for (const ObstacleDef& o : t.obstacles) {
        const float floorY = GroundHeight(o.at.x, o.at.y);
        if (o.kind == ObstacleKind::Bumper) {
            Bumper(o, floorY, paint);
            continue;
        }
        if (o.kind == ObstacleKind::Gate) {
            Gate(o, floorY);
            continue;
        }
        MovingObstacle m;
        m.kind = o.kind;
        m.speed = o.speed;
        if (o.kind == ObstacleKind::Bar) Bar(o, m, floorY, paint, stripe);
        else if (o.kind == ObstacleKind::Windmill) Windmill(o, m, floorY);
        else if (o.kind == ObstacleKind::Slider) Slider(o, m, floorY, paint, stripe);
        else if (o.kind == ObstacleKind::Turntable) Turntable(o, m, floorY, paint, stripe);
        else continue;
        bp.obstacles.push_back(std::move(m));
    }
}

// [SECTION] start, goal, volumes, overview --------------------------------------------------

void Builder::Placements() {
    int sr = 0, sc = 0, hr = 0, hc = 0;
    const bool hasStart = t.Find(TileKind::Start, sr, sc);
    const bool hasHole = t.Find(TileKind::Hole, hr, hc);
    assert(hasStart && hasHole && "the parser guarantees a start and a hole");
    (void)hasStart;
    (void)hasHole;
    bp.start.position = FloorPoint(sr, sc, 0.5f, 0.5f) + Vec3(0, k.ballRadius + 0.005f, 0);
    bp.start.rotation = math::Euler(0, DirectionYaw(t.startFacing), 0);
    bp.holeCenter = FloorPoint(hr, hc, 0.5f, 0.5f);

    // The goal: inside the cup, its top one ball radius under the floor, so it fires only for a
    // ball that has really dropped in, not one skimming over the lip.
    const float top = bp.holeCenter.y - k.ballRadius, bottom = bp.holeCenter.y - k.cupDepth + 0.005f;
    bp.goalTrigger.kind = ShapeKind::Cylinder;
    bp.goalTrigger.center = {bp.holeCenter.x, (top + bottom) / 2, bp.holeCenter.z};
    bp.goalTrigger.halfExtents = {k.holeRadius - 0.01f, (top - bottom) / 2, k.holeRadius - 0.01f};

    // Leaving volume: the platform's box with room around it and well above the highest floor.
    int maxLevel = 0;
    for (const Tile& tile : t.tiles) maxLevel = std::max(maxLevel, tile.level + (tile.kind == TileKind::Slope ? 1 : 0));
    const float rim = k.rimWidth / ts, margin = 0.5f;
    const Vec3 lo = World(-rim, static_cast<float>(t.rows) + rim, -k.platformThickness);
    const Vec3 hi = World(static_cast<float>(t.cols) + rim, -rim, static_cast<float>(maxLevel) * k.heightStep);
    bp.leaveVolume.kind = ShapeKind::Box;
    bp.leaveVolume.center = {(lo.x + hi.x) / 2, 0, (lo.z + hi.z) / 2};
    const float yLo = lo.y - margin, yHi = hi.y + 2.5f;
    bp.leaveVolume.center.y = (yLo + yHi) / 2;
    bp.leaveVolume.halfExtents = {(hi.x - lo.x) / 2 + margin, (yHi - yLo) / 2, (hi.z - lo.z) / 2 + margin};

    // Overview: the data's waypoints, or the turns of the shortest tile path from start to hole.
    if (!t.overview.waypoints.empty()) {
        for (const Vec3& w : t.overview.waypoints) bp.overviewWaypoints.push_back(World(w.x, w.y, w.z));
    } else {
        std::vector<int> parent(t.tiles.size(), -1);
        std::deque<int> open{sr * t.cols + sc};
        parent[static_cast<std::size_t>(sr * t.cols + sc)] = sr * t.cols + sc;
        while (!open.empty()) {
            const int cur = open.front();
            open.pop_front();
            if (cur == hr * t.cols + hc) break;
            const int r = cur / t.cols, c = cur % t.cols;
            int steps[5][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}, {0, 0}};
            int jr = 0, jc = 0;
            const bool jumps = t.JumpLanding(r, c, jr, jc);
            if (jumps) steps[4][0] = jr - r, steps[4][1] = jc - c;
            for (int i = 0; i < (jumps ? 5 : 4); ++i) {
                const int nr = r + steps[i][0], nc = c + steps[i][1];
                if (!t.PlayableAt(nr, nc) || parent[static_cast<std::size_t>(nr * t.cols + nc)] >= 0) continue;
                parent[static_cast<std::size_t>(nr * t.cols + nc)] = cur;
                open.push_back(nr * t.cols + nc);
            }
        }
        std::vector<int> path;
        for (int cur = hr * t.cols + hc;; cur = parent[static_cast<std::size_t>(cur)]) {
            path.push_back(cur);
            if (cur == sr * t.cols + sc || parent[static_cast<std::size_t>(cur)] < 0) break;
        }
        std::reverse(path.begin(), path.end());
        for (std::size_t i = 0; i < path.size(); ++i) {
            const int r = path[i] / t.cols, c = path[i] % t.cols;
            if (i > 0 && i + 1 < path.size()) {
                const int pr = path[i - 1] / t.cols, pc = path[i - 1] % t.cols;
                const int nr = path[i + 1] / t.cols, nc = path[i + 1] % t.cols;
                if (r - pr == nr - r && c - pc == nc - c) continue;  // straight on: no turn here
            }
            bp.overviewWaypoints.push_back(FloorPoint(r, c, 0.5f, 0.5f) + Vec3(0, 0.1f, 0));
        }
    }
    if (t.overview.hasCamera) {
        bp.overviewCamera = World(t.overview.camera.x, t.overview.camera.y, t.overview.camera.z);
    } else {
        // Behind the start, high enough to see the whole diorama.
        Vec3 back = bp.start.position - bp.holeCenter;
        back.y = 0;
        back = glm::length(back) > 1e-3f ? glm::normalize(back) : -math::Forward(bp.start.rotation);
        const float extent = static_cast<float>(std::max(t.rows, t.cols)) * ts;
        bp.overviewCamera = World(0.5f * static_cast<float>(t.cols), 0.5f * static_cast<float>(t.rows), 0) +
                            back * (0.75f * extent) + Vec3(0, 0.8f * extent + 1.0f, 0);
    }
}

}  // namespace

Vec3 MovingObstacle::PositionAt(float seconds) const {
    if (!slides) return pivot;
    const float angle = (phase + speed * seconds) * math::kDeg2Rad;
    return pivot + slideAxis * (0.5f * slideTravel * std::sin(angle));
}

TrackBlueprint BuildTrackBlueprint(const CourseDef& course, int index) {
    assert(index >= 0 && index < static_cast<int>(course.tracks.size()));
    const TrackDef& t = course.tracks[static_cast<std::size_t>(index)];
    TrackBlueprint bp;
    bp.name = t.name;
    bp.par = t.par;
    bp.origin = t.origin;
    Builder b(course, t, bp);
    b.Floor();
    b.Platform();
    b.BridgeDecks();
    b.Borders();
    b.Curves();
    b.Tunnels();
    b.Props();
    b.Obstacles();
    b.Placements();
    return bp;
}

}  // namespace game::trackkit
