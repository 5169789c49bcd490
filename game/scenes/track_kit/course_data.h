#pragma once
// Parsed course data: what a course file says, checked, before any geometry is built.
//
// Map coordinates. A track's tile map is read like a page: row 0 is the top line of the
// map and lies farthest from the player (+z in the world), column 0 is the left edge (-x).
// Positions in a course file are given in map units: [col, row] in tiles from the map's
// top-left corner (fractional; [0.5, 0.5] is the centre of the first tile), and 3D points
// as [col, row, height] with the height in world units above the level-0 floor.
// TrackDef::MapToLocal turns them into track-local world units; see course_parser.h for
// the file format itself.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace game::trackkit {

enum class Theme { Park, Rooftops };

enum class TileKind : std::uint8_t {
    Empty,    // no platform at all
    Rough,    // platform ground outside the play area, fenced off by borders; props stand here
    Fairway,  // flat playable floor
    Slope,    // playable ramp rising one height step towards its direction
    Start,    // flat fairway where the ball is placed
    Hole,     // flat fairway with the cup at the tile's centre
    Bridge,   // flat deck with no platform under it and no border towards empty space
    Ledge,    // flat fairway whose edges towards lower flat fairway are drops (a step down)
    Gap,      // a chasm: no platform, the slab stops at its edges and the fairway beside it is open
    Tunnel,   // flat fairway under a roof that spans its borders
};

/// Directions on the map. North is up the map (+z in the world), East is right (+x).
enum class Direction : std::uint8_t { North, East, South, West };

inline bool IsPlayable(TileKind k) {
    return k == TileKind::Fairway || k == TileKind::Slope || k == TileKind::Start || k == TileKind::Hole ||
           k == TileKind::Bridge || k == TileKind::Ledge || k == TileKind::Tunnel;
}
/// Flat playable floor (every playable tile but a slope).
inline bool IsFlatPlayable(TileKind k) { return IsPlayable(k) && k != TileKind::Slope; }

/// Yaw in degrees that turns the world's forward (+z) to this direction (North 0, East 90).
float DirectionYaw(Direction d);
/// Unit vector of a direction in the world's horizontal plane.
engine::Vec3 DirectionVector(Direction d);
/// Offset of the neighbouring tile in (row, col).
void DirectionStep(Direction d, int& dRow, int& dCol);

struct Tile {
    TileKind kind = TileKind::Empty;
    Direction slope = Direction::North;  // uphill direction, only for Slope
    int level = 0;                       // 0..9 height steps; a slope starts at it and ends one higher
};

/// Sizes of the track kit, in world units (metres). Set per course so the look and the
/// play can be retuned in data.
struct KitDimensions {
    float tileSize = 1.0f;
    float wallHeight = 0.14f;        // above the floor it stands beside
    float wallThickness = 0.1f;
    float holeRadius = 0.11f;
    float cupDepth = 0.14f;          // floor to the cup's bottom
    float ballRadius = 0.05f;        // for reference: start placement, goal trigger, checks
    float heightStep = 0.15f;        // one height level
    float rimWidth = 0.3f;           // platform ground around the outermost tiles (>= wallThickness)
    float platformThickness = 0.45f; // level-0 floor to the slab's underside
};

/// A decoration. `kind` names a prop builder ("tree", "chimney", ...; see props.h).
struct PropDef {
    std::string kind;
    engine::Vec2 at{0, 0};  // map [col, row]; it stands on the ground found there
    float rotation = 0;     // yaw in degrees
    float scale = 1;
};

enum class ObstacleKind { None, Bar, Windmill, Bumper, Gate, Slider, Turntable };

/// A piece standing on the fairway. The moving ones turn or slide at a steady rate:
///  Bar: a post at `at` with a bar of `length` (full length) sweeping at ball height about
///       the vertical axis.
///  Windmill: a mill standing on the fairway tile at `at` with a tunnel along `facing`; its
///       sails turn about the tunnel's axis in front of the entrance and `length` is the
///       sail length from the hub.
///  Slider: a block that slides to and fro across `facing` through `at`; `length` is the
///       full travel, `speed` the degrees per second of its swing (360 = one trip there and
///       back per second), `phase` where in the swing it starts.
///  Turntable: a disc filling the tile at `at` (its centre), flush with the floor, with four
///       vanes from its hub to its rim, in a round fence open towards each playable
///       neighbour. It rests for `pause` seconds, turns by `turn` degrees at `speed`
///       degrees per second (the sign picks the sense), rests again, and so on; a ball in a
///       vane's pocket rides round with it. At `phase` 0 the vanes point to the tile's
///       corners, so at every rest each pocket faces one side of the tile.
/// And the still ones:
///  Bumper: a round post at `at` of diameter `length` that throws the ball back livelier
///       than a border does.
///  Gate: a wall across the tile at `at`, square to `facing`, with an opening `length` wide
///       centred on `at`.
struct ObstacleDef {
    ObstacleKind kind = ObstacleKind::None;
    engine::Vec2 at{0, 0};                 // map [col, row]
    Direction facing = Direction::North;   // windmill: the side the sails are on
    float speed = 60;                      // degrees per second; the sign picks the turning sense
    float length = 0.8f;                   // world units
    float phase = 0;                       // starting angle in degrees
    float turn = 90;                       // turntable: degrees per turn, a multiple of 90
    float pause = 2;                       // turntable: seconds of rest between turns
};

inline bool IsMoving(ObstacleKind k) {
    return k == ObstacleKind::Bar || k == ObstacleKind::Windmill || k == ObstacleKind::Slider ||
           k == ObstacleKind::Turntable;
}

/// A quarter-circle corner: a curved wall of radius `outer` (tiles) around `centre`, a tile
/// corner, closing the quadrant between `from` and the next direction clockwise (North:
/// the north-east quadrant), and, when `inner` > 0, a curved wall of that radius on the
/// inside of the bend. The lane between them may be banked: the floor rises towards the
/// outer wall by up to `bank` (world units), easing in and out over the first and last
/// third of the bend so it meets the straight tiles on either end without a kink.
struct CurveDef {
    engine::Vec2 centre{0, 0};            // map [col, row], whole numbers
    Direction from = Direction::North;    // quadrant: from this direction to the next clockwise
    int outer = 2;                        // tiles
    float inner = 1;                      // tiles; 0: no inner wall
    float bank = 0;                       // world units at the outer wall, the bend's middle
    int level = 0;                        // of the tiles it covers (all the same)

    /// First row and column of the square of tiles the quadrant covers (outer x outer).
    int Row0() const;
    int Col0() const;
    /// Map point's distance from the centre (tiles) and angle through the bend, 0..1 from
    /// the `from` end; false outside the quadrant's square.
    bool Polar(float col, float row, float& radius, float& through) const;
    /// How far (world units) the banked floor stands above the level at a map point.
    float BankAt(float col, float row) const;
};

struct OverviewDef {
    bool hasCamera = false;                // otherwise the kit places it
    engine::Vec3 camera{0, 0, 0};          // map [col, row, height]
    std::vector<engine::Vec3> waypoints;   // map [col, row, height]; empty: the kit lays them
};

struct TrackDef {
    std::string name;
    int par = 0;
    int rows = 0, cols = 0;
    std::vector<Tile> tiles;               // rows * cols, row-major from the top line
    Direction startFacing = Direction::North;
    std::vector<PropDef> props;
    std::vector<ObstacleDef> obstacles;   // in file order
    std::vector<CurveDef> curves;
    OverviewDef overview;
    engine::Vec3 origin{0, 0, 0};          // world position of the map's centre on the level-0 floor

    const Tile& At(int row, int col) const { return tiles[static_cast<std::size_t>(row * cols + col)]; }
    bool InMap(int row, int col) const { return row >= 0 && row < rows && col >= 0 && col < cols; }
    /// Playable tile at (row, col); false outside the map.
    bool PlayableAt(int row, int col) const { return InMap(row, col) && IsPlayable(At(row, col).kind); }
    /// Row and column of the first tile of that kind; false when there is none.
    bool Find(TileKind kind, int& row, int& col) const;
    /// The curve whose square holds tile (row, col), or null.
    const CurveDef* CurveAt(int row, int col) const;
    /// Where a jump from tile (row, col) lands: a slope whose high end faces a gap, the
    /// first tile past the gap along its direction, when that is playable.
    bool JumpLanding(int row, int col, int& landRow, int& landCol) const;
    /// Track-local position (world units, origin at the map's centre) of a map point.
    engine::Vec3 MapToLocal(float col, float row, float height, float tileSize) const;
};

/// Floor height of the playable tile (row, col) at (u, v) in [0, 1]^2 across it (u towards
/// east, v towards north), in world units above level 0. A slope follows a cubic that
/// eases in and out where it meets flat floor and runs straight where it continues another
/// slope of the same direction, so ramps have no kink the ball would hop over. A slope
/// whose high end faces a gap is a jump ramp: it steepens to its lip and throws the ball
/// up over the gap. Banked curves add their bank.
float FloorHeight(const TrackDef& track, const KitDimensions& kit, int row, int col, float u, float v);

struct CourseDef {
    std::string name;
    Theme theme = Theme::Park;
    KitDimensions kit;
    std::vector<TrackDef> tracks;          // in playing order
    std::string source;                    // the file (or label) it was read from, for messages
};

}  // namespace game::trackkit
