/*
 * Turns the JSON text of a course into a checked CourseDef, or into a list of errors that say what
 * is wrong and where. LoadCourseFile reads the bytes, ParseCourse sets up a Reader and catches
 * exceptions, and ParseChecked walks the document with the Read functions. They share that Reader:
 * a fault is recorded through Fail and reading goes on where it still makes sense, so one run can
 * report many mistakes. Order matters: the kit is settled before the tracks, and within a track
 * the tiles come before heights, curves, step checks and obstacles, since each of those looks at
 * what was read earlier. A single error is enough to withhold the course.
 */
#include "game/scenes/track_kit/course_parser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <new>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/scenes/track_kit/props.h"

namespace game::trackkit {

using json = nlohmann::json;
using engine::Vec2;
using engine::Vec3;

// A negative `track` marks an error about the course as a whole and drops the track part. With
// source "a.json", track 2 and a reason of "'par' is missing" the text is "a.json: track 2: 'par'
// is missing"; the number counts from 0.
std::string CourseError::Message() const {
    std::string m = source;
    m += ": ";
    if (track >= 0) m += "track " + std::to_string(track) + ": ";
    m += reason;
    return m;
}

namespace {

// Collects errors for one course, with the track currently being read.
struct Reader {
    std::string source;
    // -1 means no track is being read. ParseChecked sets the index before each ReadTrack and puts
    // -1 back after the last one.
    int track = -1;
    std::vector<CourseError> errors;

    // Stamps the error with the track being read at this moment. It does not stop anything: the
    // caller decides whether to return, skip one item or carry on.
    void Fail(std::string reason) { errors.push_back({source, track, std::move(reason)}); }
    // Callers take the count before a step and compare it afterwards to learn whether that step
    // added errors, without passing a flag through each helper.
    std::size_t Count() const { return errors.size(); }
};

// Nesting depth of arrays and objects, outside strings. nlohmann copes with deep input, but
// a course file never needs more than a handful of levels and this keeps hostile input cheap.
int JsonDepth(std::string_view text) {
    // `deepest` is taken as a bracket opens, so {"a":[[1]]} gives 3. Whether brackets pair up is
    // not judged here; the JSON parser does that afterwards.
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char ch : text) {
        if (inString) {
            // The character after a backslash is passed over whatever it is, so an escaped quote
            // does not end the string and a bracket following it is still text.
            if (escaped) escaped = false;
            else if (ch == '\\') escaped = true;
            else if (ch == '"') inString = false;
            continue;
        }
        if (ch == '"') inString = true;
        else if (ch == '[' || ch == '{') deepest = std::max(deepest, ++depth);
        else if (ch == ']' || ch == '}') --depth;
    }
    return deepest;
}

// Reports each key outside `known`, so a misspelt optional key becomes an error instead of
// silently leaving its default in place. `obj` must be an object, because it.key() throws for
// other JSON types; callers test is_object() first.
void CheckKeys(Reader& r, const json& obj, std::string_view what, std::initializer_list<std::string_view> known) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool found = false;
        for (std::string_view k : known) found = found || it.key() == k;
        if (!found) r.Fail(std::string(what) + ": unknown key '" + it.key() + "'");
    }
}

// Reads an optional finite number within [lo, hi]; keeps `out` when the key is absent.
void ReadNumber(Reader& r, const json& obj, const char* key, float& out, float lo, float hi, std::string_view what) {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    if (!it->is_number()) {
        r.Fail(std::string(what) + ": '" + key + "' must be a number");
        return;
    }
    const double v = it->get<double>();
    // A rejected value leaves `out` as it was, so the checks that follow still have a usable
    // number while the recorded error already bars the course.
    if (!std::isfinite(v) || v < lo || v > hi) {
        std::ostringstream s;
        s << what << ": '" << key << "' must lie in [" << lo << ", " << hi << "]";
        r.Fail(s.str());
        return;
    }
    out = static_cast<float>(v);
}

// Reads a fixed-size array of finite numbers each within [-limit, limit].
bool ReadVector(Reader& r, const json& value, int size, float* out, float limit, const std::string& what) {
    bool ok = value.is_array() && static_cast<int>(value.size()) == size;
    if (ok) {
        // The `ok &&` chain matters: get<double>() throws on a value that is not a number, so it
        // may only run after is_number() has passed.
        for (const json& e : value) ok = ok && e.is_number() && std::isfinite(e.get<double>()) &&
                                         std::fabs(e.get<double>()) <= limit;
    }
    if (!ok) {
        // The limit is printed as an int, which loses nothing as long as callers pass whole limits
        // such as 200 or 1000.
        r.Fail(what + " must be " + std::to_string(size) + " numbers within +-" +
               std::to_string(static_cast<int>(limit)));
        return false;
    }
    // Written only once the whole array has passed, so a failed read never leaves `out` half
    // filled. `out` must have room for `size` floats.
    for (int i = 0; i < size; ++i) out[i] = static_cast<float>(value[static_cast<std::size_t>(i)].get<double>());
    return true;
}

// Accepts the four lower-case names exactly. On anything else `out` keeps its value and the error
// is recorded, which is why callers can ignore the returned bool.
bool ReadDirection(Reader& r, const json& value, Direction& out, const std::string& what) {
    if (value.is_string()) {
        const std::string s = value.get<std::string>();
        if (s == "north") { out = Direction::North; return true; }
        if (s == "east") { out = Direction::East; return true; }
        if (s == "south") { out = Direction::South; return true; }
        if (s == "west") { out = Direction::West; return true; }
    }
    r.Fail(what + " must be \"north\", \"east\", \"south\" or \"west\"");
    return false;
}

// Names a tile in error texts, row first, both counted from 0. Row 0 is the first string of
// 'tiles' and the northern edge of the map.
std::string Cell(int row, int col) { return "row " + std::to_string(row) + " col " + std::to_string(col); }

// Checks each size against its own range only; how the sizes must relate to each other is left to
// CheckKit. Keys that are absent keep the defaults already in `kit`.
void ReadKit(Reader& r, const json& obj, KitDimensions& kit) {
    if (!obj.is_object()) {
        r.Fail("'kit' must be an object");
        return;
    }
    CheckKeys(r, obj, "kit", {"tileSize", "wallHeight", "wallThickness", "holeRadius", "cupDepth", "ballRadius",
                              "heightStep", "rimWidth", "platformThickness"});
    ReadNumber(r, obj, "tileSize", kit.tileSize, 0.25f, 10, "kit");
    ReadNumber(r, obj, "wallHeight", kit.wallHeight, 0.01f, 2, "kit");
    ReadNumber(r, obj, "wallThickness", kit.wallThickness, 0.01f, 1, "kit");
    ReadNumber(r, obj, "holeRadius", kit.holeRadius, 0.01f, 2, "kit");
    ReadNumber(r, obj, "cupDepth", kit.cupDepth, 0.01f, 2, "kit");
    ReadNumber(r, obj, "ballRadius", kit.ballRadius, 0.005f, 1, "kit");
    ReadNumber(r, obj, "heightStep", kit.heightStep, 0, 2, "kit");
    ReadNumber(r, obj, "rimWidth", kit.rimWidth, 0, 5, "kit");
    ReadNumber(r, obj, "platformThickness", kit.platformThickness, 0.05f, 10, "kit");
}

// Relations between the kit's sizes that the geometry relies on.
void CheckKit(Reader& r, const KitDimensions& k) {
    // As an example, a tile of 1 allows a hole radius up to 0.3 and borders up to 0.25. A ball
    // radius of 0.05 then needs a hole radius above 0.05 and a cup at least 0.1 deep, and the
    // platform must be thicker than that cup.
    if (k.holeRadius <= k.ballRadius) r.Fail("kit: the hole must be wider than the ball");
    if (k.holeRadius > 0.3f * k.tileSize) r.Fail("kit: the hole must fit well inside a tile (holeRadius <= 0.3 tileSize)");
    if (k.cupDepth < 2 * k.ballRadius) r.Fail("kit: the cup must be deep enough to hold the ball (cupDepth >= 2 ballRadius)");
    if (k.rimWidth < k.wallThickness) r.Fail("kit: the rim must carry the borders (rimWidth >= wallThickness)");
    if (k.wallThickness > 0.25f * k.tileSize) r.Fail("kit: borders thicker than a quarter tile");
    if (k.cupDepth >= k.platformThickness)
        r.Fail("kit: the cup must end inside the platform (cupDepth < platformThickness)");
}

// Works in two passes. The first settles the shape and gives up at the first fault, since without
// a rectangular grid nothing can be indexed; the second fills the tiles and reports each unknown
// character. Returns true only if neither pass added an error.
bool ReadTiles(Reader& r, const json& rows, TrackDef& t) {
    if (!rows.is_array() || rows.empty() || rows.size() > static_cast<std::size_t>(kMaxMapSide)) {
        r.Fail("'tiles' must be an array of 1 to " + std::to_string(kMaxMapSide) + " strings");
        return false;
    }
    const std::size_t before = r.Count();
    t.rows = static_cast<int>(rows.size());
    // -1 means the width is not known yet; the first row sets it and later rows must match.
    t.cols = -1;
    for (int row = 0; row < t.rows; ++row) {
        const json& line = rows[static_cast<std::size_t>(row)];
        if (!line.is_string()) {
            r.Fail("tiles row " + std::to_string(row) + " must be a string");
            return false;
        }
        const std::string s = line.get<std::string>();
        // The size counts bytes, not characters. A letter outside ASCII takes several bytes in
        // UTF-8 and so counts as several tiles, each of them reported as unknown by the second
        // pass if the widths agree.
        if (s.empty() || s.size() > static_cast<std::size_t>(kMaxMapSide)) {
            r.Fail("tiles row " + std::to_string(row) + " must have 1 to " + std::to_string(kMaxMapSide) +
                   " tiles");
            return false;
        }
        if (t.cols < 0) t.cols = static_cast<int>(s.size());
        if (static_cast<int>(s.size()) != t.cols) {
            r.Fail("tiles row " + std::to_string(row) + " has " + std::to_string(s.size()) + " tiles, expected " +
                   std::to_string(t.cols));
            return false;
        }
    }
    // Tiles lie row after row, so (row, col) is at row * cols + col: with 5 columns, row 2 col 3
    // is index 13. The other functions here that index by tile use the same formula.
    t.tiles.assign(static_cast<std::size_t>(t.rows * t.cols), Tile{});
    for (int row = 0; row < t.rows; ++row) {
        const std::string s = rows[static_cast<std::size_t>(row)].get<std::string>();
        for (int col = 0; col < t.cols; ++col) {
            Tile& tile = t.tiles[static_cast<std::size_t>(row * t.cols + col)];
            const char ch = s[static_cast<std::size_t>(col)];
            switch (ch) {
                case ' ': tile.kind = TileKind::Empty; break;
                case '#': tile.kind = TileKind::Rough; break;
                case '.': tile.kind = TileKind::Fairway; break;
                case 'S': tile.kind = TileKind::Start; break;
                case 'H': tile.kind = TileKind::Hole; break;
                case '=': tile.kind = TileKind::Bridge; break;
                case 'd': tile.kind = TileKind::Ledge; break;
                case '_': tile.kind = TileKind::Gap; break;
                case 'n': tile.kind = TileKind::Tunnel; break;
                // The four arrows are the one case where a character sets a direction as well as a
                // kind. Levels come later, from ReadHeights.
                case '^': tile = {TileKind::Slope, Direction::North, 0}; break;
                case '>': tile = {TileKind::Slope, Direction::East, 0}; break;
                case 'v': tile = {TileKind::Slope, Direction::South, 0}; break;
                case '<': tile = {TileKind::Slope, Direction::West, 0}; break;
                default: {
                    // Going through unsigned char keeps a byte above 127 from turning negative
                    // where char is signed. Byte 0xC3 prints as \xC3; without the cast it would
                    // widen to \xFFFFFFC3 and be cut off by the small buffer. Unprintable bytes
                    // are shown in this hex form to keep the message readable.
                    const unsigned code = static_cast<unsigned char>(ch);
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%02X", code);
                    const std::string shown = code >= 32 && code < 127 ? std::string(1, ch) : std::string(hex);
                    r.Fail("tiles " + Cell(row, col) + ": unknown tile '" + shown + "'");
                }
            }
        }
    }
    return r.Count() == before;
}

// Needs a successful ReadTiles first, because it relies on the map's size and on the tile kinds. A
// wrong number of rows ends the reading, while a bad row or a bad digit is reported and the rest
// is still checked.
bool ReadHeights(Reader& r, const json& rows, TrackDef& t) {
    if (!rows.is_array() || static_cast<int>(rows.size()) != t.rows) {
        r.Fail("'heights' must have one string per tiles row (" + std::to_string(t.rows) + ")");
        return false;
    }
    const std::size_t before = r.Count();
    for (int row = 0; row < t.rows; ++row) {
        const json& line = rows[static_cast<std::size_t>(row)];
        if (!line.is_string() || static_cast<int>(line.get<std::string>().size()) != t.cols) {
            r.Fail("heights row " + std::to_string(row) + " must be a string of " + std::to_string(t.cols) +
                   " digits");
            continue;
        }
        const std::string s = line.get<std::string>();
        for (int col = 0; col < t.cols; ++col) {
            const char ch = s[static_cast<std::size_t>(col)];
            if (ch < '0' || ch > '9') {
                r.Fail("heights " + Cell(row, col) + ": '" + std::string(1, ch) + "' is not a digit");
                continue;
            }
            Tile& tile = t.tiles[static_cast<std::size_t>(row * t.cols + col)];
            // One character holds one level, so levels run from 0 to 9.
            tile.level = ch - '0';
            // The digit of a slope is the level it starts from, so 8 is the highest a slope may
            // carry. This test needs the kind that ReadTiles stored.
            if (tile.kind == TileKind::Slope && tile.level == 9)
                r.Fail("heights " + Cell(row, col) + ": a slope cannot start at the top level 9");
        }
    }
    return r.Count() == before;
}

// A drop: a ledge tile above a flat tile that is lower all along their shared edge (the kit
// closes the step with a cliff face).
bool IsDrop(const TrackDef& t, int rowA, int colA, int rowB, int colB) {
    const Tile& a = t.At(rowA, colA);
    const Tile& b = t.At(rowB, colB);
    auto flat = [](const Tile& x) { return x.kind != TileKind::Slope; };
    // Two flat tiles can be compared by level alone. Next to a slope the height varies along the
    // edge, so such a pair is never a drop and has to pass the sampled comparison in CheckSteps.
    if (!flat(a) || !flat(b) || a.level == b.level) return false;
    // The higher tile is picked here, so the order of the arguments does not matter. A ledge at
    // level 2 beside fairway at level 1 is a drop; fairway at 2 beside a ledge at 1 is not,
    // because only the upper tile counts.
    const Tile& upper = a.level > b.level ? a : b;
    return upper.kind == TileKind::Ledge;
}

// Neighbouring playable tiles must meet at the same height all along their shared edge,
// which is what lets the floor be one welded surface, unless the step is a drop.
void CheckSteps(Reader& r, const TrackDef& t, const KitDimensions& kit) {
    // Eight intervals give nine sample points, both corners included.
    constexpr int kSamples = 8;
    // The allowance grows with the kit: a heightStep of 0.1 gives 0.0001 + 0.0001 = 0.0002, enough
    // for rounding but far below one level.
    const float tolerance = 1e-4f + 1e-3f * kit.heightStep;
    for (int row = 0; row < t.rows; ++row) {
        for (int col = 0; col < t.cols; ++col) {
            // Each tile looks only east and north, so a shared edge is compared once and a bad one
            // is not reported from both sides.
            if (!t.PlayableAt(row, col)) continue;
            // East neighbour shares this tile's u = 1 edge; north neighbour its v = 1 edge.
            if (t.PlayableAt(row, col + 1) && !IsDrop(t, row, col, row, col + 1)) {
                for (int k = 0; k <= kSamples; ++k) {
                    const float v = static_cast<float>(k) / kSamples;
                    if (std::fabs(FloorHeight(t, kit, row, col, 1, v) - FloorHeight(t, kit, row, col + 1, 0, v)) >
                        tolerance) {
                        r.Fail("step between tiles " + Cell(row, col) + " and " + Cell(row, col + 1));
                        // Leaving at the first bad sample keeps it to one error per edge.
                        break;
                    }
                }
            }
            // Rows count southwards, so the northern neighbour is row - 1, and this tile's v = 1
            // edge meets that tile's v = 0 edge.
            if (t.PlayableAt(row - 1, col) && !IsDrop(t, row, col, row - 1, col)) {
                for (int k = 0; k <= kSamples; ++k) {
                    const float u = static_cast<float>(k) / kSamples;
                    if (std::fabs(FloorHeight(t, kit, row, col, u, 1) - FloorHeight(t, kit, row - 1, col, u, 0)) >
                        tolerance) {
                        r.Fail("step between tiles " + Cell(row - 1, col) + " and " + Cell(row, col));
                        break;
                    }
                }
            }
        }
    }
}

// Breadth-first search over playable tiles, moving to the four neighbours and to the landing tile
// of a jump where there is one. It looks at the map alone: obstacles are read later and do not
// block it. The start must be a valid tile, as it is used as an index straight away.
bool HoleReachable(const TrackDef& t, int startRow, int startCol, int holeRow, int holeCol) {
    std::vector<char> seen(t.tiles.size(), 0);
    std::deque<std::pair<int, int>> open{{startRow, startCol}};
    seen[static_cast<std::size_t>(startRow * t.cols + startCol)] = 1;
    while (!open.empty()) {
        auto [row, col] = open.front();
        open.pop_front();
        if (row == holeRow && col == holeCol) return true;
        // The fifth entry is a slot for the jump and is only looked at when JumpLanding reports
        // one.
        int steps[5][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {0, 0}};
        int jumpRow = 0, jumpCol = 0;
        const bool jumps = t.JumpLanding(row, col, jumpRow, jumpCol);
        // Turns the landing tile into an offset so the loop can treat it like any other step: from
        // row 2 col 3 to a landing at row 2 col 5 it becomes {0, 2}. The jump is added from this
        // tile only, so it does not open a way back.
        if (jumps) steps[4][0] = jumpRow - row, steps[4][1] = jumpCol - col;
        for (int i = 0; i < (jumps ? 5 : 4); ++i) {
            const int nr = row + steps[i][0], nc = col + steps[i][1];
            // This must come before the index below: a neighbour may lie off the map, and
            // PlayableAt is what turns it away.
            if (!t.PlayableAt(nr, nc)) continue;
            char& mark = seen[static_cast<std::size_t>(nr * t.cols + nc)];
            if (mark) continue;
            // Marked when queued, not when taken out, so a tile enters the queue at most once and
            // the search ends on maps with loops.
            mark = 1;
            open.emplace_back(nr, nc);
        }
    }
    return false;
}

// How far outside the map positions may lie, in tiles: props stand on the rim and the
// overview camera hangs well away from the platform.
constexpr float kPropMargin = 1.0f;
constexpr float kCameraLimit = 200.0f;

// Positions are in tiles, x along the columns and y along the rows. With 6 columns and a margin of
// 1, x may run from -1 to 7, both ends included.
bool InMapArea(const TrackDef& t, Vec2 at, float margin) {
    return at.x >= -margin && at.x <= static_cast<float>(t.cols) + margin && at.y >= -margin &&
           at.y <= static_cast<float>(t.rows) + margin;
}

// A prop that cannot be placed is reported and skipped, and the next one is still checked. `t`
// must have its rows and cols by now, since positions are measured against the map.
void ReadProps(Reader& r, const json& list, TrackDef& t) {
    if (!list.is_array() || list.size() > 512) {
        r.Fail("'props' must be an array of at most 512 props");
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& p = list[i];
        const std::string what = "prop " + std::to_string(i);
        if (!p.is_object()) {
            r.Fail(what + " must be an object");
            continue;
        }
        CheckKeys(r, p, what, {"kind", "at", "rotation", "scale"});
        PropDef prop;
        auto kind = p.find("kind");
        if (kind == p.end() || !kind->is_string() || kind->get<std::string>().empty()) {
            r.Fail(what + ": 'kind' must be a prop name");
            continue;
        }
        prop.kind = kind->get<std::string>();
        if (!IsPropKind(prop.kind)) {
            r.Fail(what + ": unknown kind '" + prop.kind + "'");
            continue;
        }
        auto at = p.find("at");
        float xy[2] = {0, 0};
        if (at == p.end()) {
            r.Fail(what + ": 'at' is missing");
            continue;
        }
        // The limit of 1000 is only a coarse bound on the numbers; the real one is InMapArea,
        // which depends on the size of this map.
        if (!ReadVector(r, *at, 2, xy, 1000, what + ": 'at'")) continue;
        prop.at = {xy[0], xy[1]};
        if (!InMapArea(t, prop.at, kPropMargin)) {
            r.Fail(what + ": 'at' lies too far outside the map");
            continue;
        }
        // A bad rotation or scale does not drop the prop. It is stored with its default, and the
        // error keeps the course from being returned.
        ReadNumber(r, p, "rotation", prop.rotation, -3600, 3600, what);
        ReadNumber(r, p, "scale", prop.scale, 0.05f, 20, what);
        t.props.push_back(std::move(prop));
    }
}

// Narrowest opening a gate may leave, in ball diameters: narrower than one and a half balls
// only a perfect shot would pass and the gate would play as a wall.
constexpr float kGateMinBalls = 1.5f;

// Shortest rest of a turntable between turns: the ball it carried needs about half a second
// to settle and be offered its shot, and the player a moment to take it.
constexpr float kMinTurntablePause = 1.0f;

// Most pieces a track may carry: enough for a crowded field of bumpers, few enough that a
// hostile file cannot make a track cost more to build than the rest of the course.
constexpr std::size_t kMaxObstacles = 24;

// Adds one piece to t.obstacles. Faults that leave the piece without a kind or a playable tile
// return at once; the later ones are collected together and the piece is still stored, so pieces
// read after it are checked against it. Needs the track's tiles and curves in place and a kit that
// has passed CheckKit.
void ReadObstacle(Reader& r, const json& o, TrackDef& t, const KitDimensions& kit, const std::string& what) {
    if (!o.is_object()) {
        r.Fail(what + " must be an object");
        return;
    }
    CheckKeys(r, o, what, {"kind", "at", "speed", "length", "facing", "phase", "turn", "pause"});
    ObstacleDef ob;
    auto kind = o.find("kind");
    // A missing kind and one that is not a string both become "", which matches no name and ends
    // in the same error as a wrong one.
    const std::string k = kind != o.end() && kind->is_string() ? kind->get<std::string>() : "";
    // The kind is settled before 'length' is read because it may change the default: a gate
    // without a length gets 0.3, a slider 0.6, while a length in the file replaces either.
    if (k == "bar") ob.kind = ObstacleKind::Bar;
    else if (k == "windmill") ob.kind = ObstacleKind::Windmill;
    else if (k == "bumper") ob.kind = ObstacleKind::Bumper, ob.length = 0.2f;
    else if (k == "gate") ob.kind = ObstacleKind::Gate, ob.length = 0.3f;
    else if (k == "slider") ob.kind = ObstacleKind::Slider, ob.length = 0.6f;
    else if (k == "turntable") ob.kind = ObstacleKind::Turntable;
    else {
        r.Fail(what + ": 'kind' must be \"bar\", \"windmill\", \"bumper\", \"gate\", \"slider\" or \"turntable\"");
        return;
    }
    auto at = o.find("at");
    float xy[2] = {0, 0};
    if (at == o.end()) {
        r.Fail(what + ": 'at' is missing");
        return;
    }
    if (!ReadVector(r, *at, 2, xy, 1000, what + ": 'at'")) return;
    ob.at = {xy[0], xy[1]};
    ReadNumber(r, o, "speed", ob.speed, -720, 720, what);
    // The upper limit follows the kit: four tiles, so 4 for a tileSize of 1.
    ReadNumber(r, o, "length", ob.length, 0.1f, 4 * kit.tileSize, what);
    ReadNumber(r, o, "phase", ob.phase, -360, 360, what);
    if (auto f = o.find("facing"); f != o.end()) ReadDirection(r, *f, ob.facing, what + ": 'facing'");
    const bool turntable = ob.kind == ObstacleKind::Turntable;
    if (!turntable && (o.contains("turn") || o.contains("pause")))
        r.Fail(what + ": 'turn' and 'pause' belong to a turntable");
    ReadNumber(r, o, "turn", ob.turn, 90, 270, what);
    ReadNumber(r, o, "pause", ob.pause, kMinTurntablePause, 10, what);
    // floor, not a plain cast: a cast rounds towards zero and would put x = -0.4 on column 0,
    // while floor gives -1, which is off the map. A position of (2.5, 1.2) falls on row 1, col 2.
    const int row = static_cast<int>(std::floor(ob.at.y)), col = static_cast<int>(std::floor(ob.at.x));
    if (!t.PlayableAt(row, col)) {
        r.Fail(what + ": 'at' must lie on a playable tile");
        return;
    }
    // At is called only after PlayableAt has accepted the position, so it never sees one off the
    // map.
    const Tile& tile = t.At(row, col);
    if (tile.kind == TileKind::Slope || tile.kind == TileKind::Start || tile.kind == TileKind::Hole)
        r.Fail(what + ": must stand on plain fairway, not a slope, the start or the hole");
    if (IsMoving(ob.kind) && ob.speed == 0) r.Fail(what + ": a moving piece needs a 'speed' other than 0");
    // For a ball radius of 0.05 the smallest opening is 1.5 * 2 * 0.05 = 0.15, and for a tileSize
    // of 1 the largest is 0.8. The default length is tested too, so an unusual kit can make it
    // necessary to give one.
    if (ob.kind == ObstacleKind::Gate &&
        (ob.length < kGateMinBalls * 2 * kit.ballRadius || ob.length > 0.8f * kit.tileSize))
        r.Fail(what + ": a gate's opening must be 1.5 ball widths to 0.8 tiles wide");
    if (ob.kind == ObstacleKind::Bumper && ob.length > 0.6f * kit.tileSize)
        r.Fail(what + ": a bumper must be narrower than 0.6 tiles");
    if (turntable) {
        // The pockets line up with the tile's sides only after whole quarter turns, and the
        // disc fills its tile: it must sit on the tile's centre, on flat floor.
        if (std::fmod(ob.turn, 90.0f) != 0) r.Fail(what + ": a turntable's 'turn' must be 90, 180 or 270");
        // On row 1 col 2 the piece must stand at (2.5, 1.5), give or take a thousandth of a tile.
        if (std::fabs(ob.at.x - static_cast<float>(col) - 0.5f) > 1e-3f ||
            std::fabs(ob.at.y - static_cast<float>(row) - 0.5f) > 1e-3f)
            r.Fail(what + ": a turntable must stand at its tile's centre");
        if (tile.kind != TileKind::Fairway)
            r.Fail(what + ": a turntable must stand on plain fairway");
        // Works only because ReadTrack reads the curves before the obstacles.
        if (t.CurveAt(row, col)) r.Fail(what + ": a turntable cannot stand in a curve");
        for (const ObstacleDef& other : t.obstacles)
            if (std::floor(other.at.x) == static_cast<float>(col) && std::floor(other.at.y) == static_cast<float>(row))
                r.Fail(what + ": a turntable needs its tile to itself");
    } else {
        // The mirror of the test above. A piece is compared only with those stored before it, so
        // both cases are needed for the order in the file not to matter: a bumper listed after a
        // turntable on its tile is caught here, one listed before it up there.
        for (const ObstacleDef& other : t.obstacles)
            if (other.kind == ObstacleKind::Turntable && std::floor(ob.at.x) == std::floor(other.at.x) &&
                std::floor(ob.at.y) == std::floor(other.at.y))
                r.Fail(what + ": a turntable needs its tile to itself");
    }
    t.obstacles.push_back(ob);
}

// "obstacle" (one piece, the older form) and "obstacles" (a list) may both be given.
void ReadObstacles(Reader& r, const json& j, TrackDef& t, const KitDimensions& kit) {
    // Read first, so the single piece is already in t.obstacles when the pieces of the list are
    // checked against it.
    if (auto o = j.find("obstacle"); o != j.end()) ReadObstacle(r, *o, t, kit, "obstacle");
    auto list = j.find("obstacles");
    if (list == j.end()) return;
    // The length is tested before any piece is read, so an oversized list costs nothing further.
    if (!list->is_array() || list->size() > kMaxObstacles) {
        r.Fail("'obstacles' must be an array of at most " + std::to_string(kMaxObstacles) + " pieces");
        return;
    }
    for (std::size_t i = 0; i < list->size(); ++i)
        ReadObstacle(r, (*list)[i], t, kit, "obstacle " + std::to_string(i));
    // The list alone may hold 24, but together with a single 'obstacle' that makes 25, which only
    // this total can catch.
    if (t.obstacles.size() > kMaxObstacles)
        r.Fail("more than " + std::to_string(kMaxObstacles) + " obstacles on one track");
}

// Most curves on one track, and the largest radius (tiles).
constexpr std::size_t kMaxCurves = 8;
constexpr int kMaxCurveRadius = 4;
// Narrowest lane a curve may leave between its walls, in tiles: three balls on the kit's
// tile, as a windmill's tunnel.
constexpr float kCurveMinLane = 0.3f;

// Stores a quadrant as the compass direction at which it begins when going clockwise: northeast
// runs from north to east and becomes North, northwest runs from west to north and becomes West.
bool ReadQuadrant(Reader& r, const json& value, Direction& out, const std::string& what) {
    if (value.is_string()) {
        const std::string s = value.get<std::string>();
        if (s == "northeast") { out = Direction::North; return true; }
        if (s == "southeast") { out = Direction::East; return true; }
        if (s == "southwest") { out = Direction::South; return true; }
        if (s == "northwest") { out = Direction::West; return true; }
    }
    r.Fail(what + " must be \"northeast\", \"southeast\", \"southwest\" or \"northwest\"");
    return false;
}

// The tiles a curve's square holds must be plain fairway of one level where the lane
// crosses them.
void CheckCurve(Reader& r, const TrackDef& t, CurveDef& c, const std::string& what) {
    // Row0 and Col0 must only be asked once the centre, quadrant and outer radius are set, which
    // is why ReadCurves skips this check for a curve with errors in them.
    const int r0 = c.Row0(), c0 = c.Col0();
    if (r0 < 0 || c0 < 0 || r0 + c.outer > t.rows || c0 + c.outer > t.cols) {
        r.Fail(what + ": the curve's square reaches outside the map");
        return;
    }
    const float outer = static_cast<float>(c.outer);
    auto radius = [&](float col, float row) { return std::hypot(col - c.centre.x, row - c.centre.y); };
    bool levelSet = false;
    for (int row = r0; row < r0 + c.outer; ++row) {
        for (int col = c0; col < c0 + c.outer; ++col) {
            // Comparing corners is enough: the centre is a whole-number tile corner, so the
            // nearest point of a tile is a corner, as the farthest always is. With inner 2 and
            // outer 3, a tile touching the centre reaches out to 1.41 and is skipped. With outer
            // 4, the tile whose offsets run from 3 to 4 both ways begins at 4.24 and is skipped
            // too.
            float nearest = 1e9f, farthest = 0;
            for (int k = 0; k < 4; ++k) {
                // The two bits of k pick the corner: bit 0 adds a column, bit 1 a row, so k = 3 is
                // (col + 1, row + 1).
                const float d = radius(static_cast<float>(col + (k & 1)), static_cast<float>(row + (k >> 1)));
                nearest = std::min(nearest, d);
                farthest = std::max(farthest, d);
            }
            // Wholly inside the inner wall or behind the outer one: no ball reaches it.
            if (farthest <= c.inner + 1e-4f || nearest >= outer - 1e-4f) continue;
            const Tile& tile = t.At(row, col);
            if (tile.kind != TileKind::Fairway) {
                r.Fail(what + ": tile " + Cell(row, col) + " under the curve's lane must be plain fairway");
                continue;
            }
            // The first tile found under the lane gives the curve its level, and the others are
            // compared with it. This is why the curve is passed by non-const reference.
            if (!levelSet) c.level = tile.level, levelSet = true;
            else if (tile.level != c.level) r.Fail(what + ": the tiles under the curve's lane differ in height");
        }
    }
}

// The square's edges that lie outside the lane (behind the outer wall or inside the inner
// one) must not open onto fairway, or a ball could get behind a wall; fairway under another
// curve is closed by that curve's own walls.
void CheckCurveFence(Reader& r, const TrackDef& t, const CurveDef& c, const std::string& what) {
    const int r0 = c.Row0(), c0 = c.Col0();
    const float outer = static_cast<float>(c.outer);
    auto radius = [&](float col, float row) { return std::hypot(col - c.centre.x, row - c.centre.y); };
    for (int i = 0; i < c.outer; ++i) {
        // Unit edges along the square's four sides: (row, col) inside, (row + dr, col + dc) outside.
        struct Side { int row, col, dr, dc; float ax, ay, bx, by; };
        const float fi = static_cast<float>(i);
        const float left = static_cast<float>(c0), top = static_cast<float>(r0);
        const float right = left + outer, bottom = top + outer;
        // In order: top, bottom, left and right side. Each entry pairs the tile inside the square
        // with the step to the tile across the edge, followed by the edge's two end points as x
        // and y.
        const Side sides[4] = {
            {r0, c0 + i, -1, 0, left + fi, top, left + fi + 1, top},
            {r0 + c.outer - 1, c0 + i, 1, 0, left + fi, bottom, left + fi + 1, bottom},
            {r0 + i, c0, 0, -1, left, top + fi, left, top + fi + 1},
            {r0 + i, c0 + c.outer - 1, 0, 1, right, top + fi, right, top + fi + 1},
        };
        for (const Side& s : sides) {
            // An edge counts as closed off only if both its ends lie behind a wall. Take outer 3,
            // inner 2 and a side that starts at the centre: the edges 0-1 and 1-2 lie within the
            // inner wall and are checked, while 2-3 is the mouth of the lane and may open onto
            // fairway.
            const float da = radius(s.ax, s.ay), db = radius(s.bx, s.by);
            const bool behind = std::min(da, db) >= outer - 1e-4f;
            const bool within = c.inner > 0 && std::max(da, db) <= c.inner + 1e-4f;
            if ((behind || within) && t.PlayableAt(s.row + s.dr, s.col + s.dc) && !t.CurveAt(s.row + s.dr, s.col + s.dc))
                r.Fail(what + ": fairway at " + Cell(s.row + s.dr, s.col + s.dc) + " opens onto the curve behind its wall");
        }
    }
}

// Reads and checks the curves one by one, then checks their fences together. ReadTrack calls it
// only while tiles and heights are free of errors, because the level tests need both.
void ReadCurves(Reader& r, const json& list, TrackDef& t, const KitDimensions& kit) {
    if (!list.is_array() || list.size() > kMaxCurves) {
        r.Fail("'curves' must be an array of at most " + std::to_string(kMaxCurves) + " curves");
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& o = list[i];
        const std::string what = "curve " + std::to_string(i);
        if (!o.is_object()) {
            r.Fail(what + " must be an object");
            continue;
        }
        CheckKeys(r, o, what, {"at", "quadrant", "outer", "inner", "bank"});
        CurveDef c;
        // Taken after CheckKeys, so an unknown key alone does not keep the curve from being
        // checked against the map.
        const std::size_t before = r.Count();
        auto at = o.find("at");
        float xy[2] = {0, 0};
        if (at == o.end()) {
            r.Fail(what + ": 'at' is missing");
            continue;
        }
        if (!ReadVector(r, *at, 2, xy, 1000, what + ": 'at'")) continue;
        if (xy[0] != std::floor(xy[0]) || xy[1] != std::floor(xy[1])) {
            r.Fail(what + ": 'at' must be a tile corner (whole numbers)");
            continue;
        }
        c.centre = {xy[0], xy[1]};
        auto q = o.find("quadrant");
        if (q == o.end()) r.Fail(what + ": 'quadrant' is missing");
        else ReadQuadrant(r, *q, c.from, what + ": 'quadrant'");
        if (auto out = o.find("outer"); out != o.end()) {
            // The type test has to come first, and it is strict: 3 is accepted but 3.0 is stored
            // as a floating-point number and refused.
            if (!out->is_number_integer() || out->get<long long>() < 1 || out->get<long long>() > kMaxCurveRadius)
                r.Fail(what + ": 'outer' must be a whole number of tiles from 1 to " + std::to_string(kMaxCurveRadius));
            else c.outer = static_cast<int>(out->get<long long>());
        }
        // Must follow 'outer', as the default is a lane one tile wide: outer 3 gives inner 2. A
        // value in the file then replaces it.
        c.inner = static_cast<float>(c.outer - 1);
        ReadNumber(r, o, "inner", c.inner, 0, static_cast<float>(kMaxCurveRadius), what);
        // With a heightStep of 0.1 the bank may reach 2 * 0.1 + 0.1 = 0.3.
        ReadNumber(r, o, "bank", c.bank, 0, 2 * kit.heightStep + 0.1f, what);
        if (c.inner > static_cast<float>(c.outer) - kCurveMinLane)
            r.Fail(what + ": 'inner' must leave a lane of at least 0.3 tiles inside 'outer'");
        if (r.Count() != before) continue;
        CheckCurve(r, t, c, what);
        for (const CurveDef& other : t.curves) {
            // Two squares are apart if one ends where the other begins, or earlier, on either
            // axis. A square on columns 2 and 3 has its end at 4, so another starting at column 4
            // touches it without overlapping.
            const bool apart = c.Col0() >= other.Col0() + other.outer || other.Col0() >= c.Col0() + c.outer ||
                               c.Row0() >= other.Row0() + other.outer || other.Row0() >= c.Row0() + c.outer;
            if (!apart) r.Fail(what + ": overlaps another curve");
        }
        // Stored even if CheckCurve or the overlap test failed, so later curves are still compared
        // with it.
        t.curves.push_back(c);
    }
    // Has to wait until the list is complete: fairway beside one curve is acceptable if it lies
    // under another, and that other curve may come later in the file.
    for (std::size_t i = 0; i < t.curves.size(); ++i) CheckCurveFence(r, t, t.curves[i], "curve " + std::to_string(i));
}

// Both parts are optional. The camera is bound only by kCameraLimit, while waypoints must also
// stay over the map or its rim.
void ReadOverview(Reader& r, const json& o, TrackDef& t) {
    if (!o.is_object()) {
        r.Fail("'overview' must be an object");
        return;
    }
    CheckKeys(r, o, "overview", {"camera", "waypoints"});
    if (auto c = o.find("camera"); c != o.end()) {
        float v[3];
        if (ReadVector(r, *c, 3, v, kCameraLimit, "overview: 'camera'")) {
            // Set only after the three numbers were accepted, so `camera` holds a value from the
            // file whenever the flag is up.
            t.overview.hasCamera = true;
            t.overview.camera = {v[0], v[1], v[2]};
        }
    }
    if (auto w = o.find("waypoints"); w != o.end()) {
        if (!w->is_array() || w->empty() || w->size() > 64) {
            r.Fail("overview: 'waypoints' must be an array of 1 to 64 points");
            return;
        }
        for (std::size_t i = 0; i < w->size(); ++i) {
            float v[3];
            if (!ReadVector(r, (*w)[i], 3, v, kCameraLimit, "overview: waypoint " + std::to_string(i))) return;
            // Only the first two numbers are measured against the map; the third is held by
            // kCameraLimit alone.
            if (!InMapArea(t, {v[0], v[1]}, kPropMargin)) {
                r.Fail("overview: waypoint " + std::to_string(i) + " lies too far outside the map");
                return;
            }
            t.overview.waypoints.push_back({v[0], v[1], v[2]});
        }
    }
}

// Fills `t` from one entry of 'tracks'. Only a missing or broken 'tiles' ends the reading early,
// as the remaining steps need the grid; other faults are recorded and the rest is still read. The
// kit must already have passed its checks.
void ReadTrack(Reader& r, const json& j, const KitDimensions& kit, Vec3 defaultOrigin, TrackDef& t) {
    if (!j.is_object()) {
        r.Fail("must be an object");
        return;
    }
    CheckKeys(r, j, "track", {"name", "par", "tiles", "heights", "startFacing", "props", "obstacle", "obstacles", "curves",
                              "overview", "origin"});
    if (auto n = j.find("name"); n != j.end()) {
        if (n->is_string()) t.name = n->get<std::string>();
        else r.Fail("'name' must be a string");
    }
    auto par = j.find("par");
    if (par == j.end()) r.Fail("'par' is missing");
    else if (!par->is_number_integer() || par->get<long long>() < 1 || par->get<long long>() > 9)
        r.Fail("bad par: must be a whole number from 1 to 9");
    else t.par = static_cast<int>(par->get<long long>());

    auto tiles = j.find("tiles");
    if (tiles == j.end()) {
        r.Fail("'tiles' is missing");
        return;
    }
    if (!ReadTiles(r, *tiles, t)) return;
    // Goes false when heights or curves are faulty. The checks that compare heights are then
    // skipped, because half-read levels would only produce follow-on errors.
    bool shapeOk = true;
    if (auto h = j.find("heights"); h != j.end()) shapeOk = ReadHeights(r, *h, t);
    if (auto f = j.find("startFacing"); f != j.end()) ReadDirection(r, *f, t.startFacing, "'startFacing'");

    int starts = 0, holes = 0, startRow = 0, startCol = 0, holeRow = 0, holeCol = 0;
    for (int row = 0; row < t.rows; ++row) {
        for (int col = 0; col < t.cols; ++col) {
            const TileKind k = t.At(row, col).kind;
            // The counter goes up for each start, but the position is kept from the first one
            // only; holes work the same way. Counting them all lets the message say how many were
            // found.
            if (k == TileKind::Start && starts++ == 0) startRow = row, startCol = col;
            if (k == TileKind::Hole && holes++ == 0) holeRow = row, holeCol = col;
        }
    }
    if (starts == 0) r.Fail("no start (S) in the tiles");
    if (starts > 1) r.Fail(std::to_string(starts) + " starts (S) in the tiles; a track has one");
    if (holes == 0) r.Fail("no hole (H) in the tiles");
    if (holes > 1) r.Fail(std::to_string(holes) + " holes (H) in the tiles; a track has one");
    if (auto c = j.find("curves"); c != j.end() && shapeOk) {
        const std::size_t before = r.Count();
        ReadCurves(r, *c, t, kit);
        shapeOk = r.Count() == before;
    }
    // Comes after the curves, so t.curves is complete when the floor heights are compared.
    if (shapeOk) CheckSteps(r, t, kit);
    // With no start or two of them there is no single path to test, and those cases have been
    // reported above.
    if (starts == 1 && holes == 1 && !HoleReachable(t, startRow, startCol, holeRow, holeCol))
        r.Fail("hole unreachable: no path of playable tiles from the start at " + Cell(startRow, startCol) +
               " to the hole at " + Cell(holeRow, holeCol));

    if (auto p = j.find("props"); p != j.end()) ReadProps(r, *p, t);
    // Comes after the curves because a turntable is checked against CurveAt.
    ReadObstacles(r, j, t, kit);
    if (auto o = j.find("overview"); o != j.end()) ReadOverview(r, *o, t);
    // The default is the place in the row that ParseChecked worked out from the track's index. An
    // 'origin' in the file replaces it entirely and is not added to it.
    t.origin = defaultOrigin;
    if (auto o = j.find("origin"); o != j.end()) {
        float v[3];
        if (ReadVector(r, *o, 3, v, 100000, "'origin'")) t.origin = {v[0], v[1], v[2]};
    }
}

// A missing theme is as much an error as an unknown one. The Park returned then only fills the
// return value, as the recorded error keeps the course from being handed out.
Theme ReadTheme(Reader& r, const json& root) {
    auto th = root.find("theme");
    const std::string s = th != root.end() && th->is_string() ? th->get<std::string>() : "";
    if (s == "park") return Theme::Park;
    if (s == "rooftops") return Theme::Rooftops;
    r.Fail("'theme' must be \"park\" or \"rooftops\"");
    return Theme::Park;
}

// Does the reading itself and may throw; ParseCourse catches. The course is set only if no error
// was recorded, and the errors stay in `r` for the caller to collect.
CourseResult ParseChecked(std::string_view text, Reader& r) {
    CourseResult result;
    // The two cheap tests on the raw text come first, so oversized or deeply nested input is
    // turned away before the parser builds anything from it.
    if (text.size() > kMaxCourseFileBytes) {
        r.Fail("file larger than " + std::to_string(kMaxCourseFileBytes) + " bytes");
        return result;
    }
    if (JsonDepth(text) > kMaxJsonDepth) {
        r.Fail("JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        return result;
    }
    json root;
    try {
        root = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {  // syntax errors, and numbers too large for a double
        r.Fail(std::string("not valid JSON: ") + e.what());
        return result;
    }
    if (!root.is_object()) {
        r.Fail("the course must be a JSON object");
        return result;
    }
    CheckKeys(r, root, "course", {"name", "theme", "kit", "trackSpacing", "tracks"});
    CourseDef course;
    course.source = r.source;
    auto name = root.find("name");
    if (name == root.end() || !name->is_string() || name->get<std::string>().empty()) r.Fail("'name' must be a text");
    else course.name = name->get<std::string>();
    course.theme = ReadTheme(r, root);
    if (auto kit = root.find("kit"); kit != root.end()) ReadKit(r, *kit, course.kit);
    // Waits for a course without errors so far: after a rejected size the kit still holds a
    // default, and comparing it with the sizes from the file could blame the wrong one.
    if (r.Count() == 0) CheckKit(r, course.kit);
    // Without 'trackSpacing' the tracks stand 40 apart along x: track 0 at 0, track 1 at 40, track
    // 2 at 80.
    Vec3 spacing{40, 0, 0};
    if (auto s = root.find("trackSpacing"); s != root.end()) {
        float v[3];
        if (ReadVector(r, *s, 3, v, 10000, "'trackSpacing'")) spacing = {v[0], v[1], v[2]};
    }
    auto tracks = root.find("tracks");
    if (tracks == root.end() || !tracks->is_array() || tracks->empty() ||
        tracks->size() > static_cast<std::size_t>(kMaxTracks)) {
        r.Fail("'tracks' must be an array of 1 to " + std::to_string(kMaxTracks) + " tracks");
        return result;
    }
    // Track geometry depends on the kit; with a broken kit the track checks would only
    // repeat its errors in other words.
    if (r.Count() > 0) return result;
    for (std::size_t i = 0; i < tracks->size(); ++i) {
        // From here on Fail attaches this index to each error.
        r.track = static_cast<int>(i);
        TrackDef t;
        ReadTrack(r, (*tracks)[i], course.kit, spacing * static_cast<float>(i), t);
        // Stored even when faulty, so the loop goes on and errors from several tracks show up in
        // one run.
        course.tracks.push_back(std::move(t));
    }
    r.track = -1;
    if (r.Count() == 0) result.course = std::move(course);
    return result;
}

}  // namespace

// Returns either a course or at least one error, never both and never neither. `source` serves
// only as the name shown in errors.
CourseResult ParseCourse(std::string_view text, std::string_view source) {
    // Lives outside the try block, so errors collected before an exception are kept and returned
    // with it. `r.track` keeps its value as well, so an exception from inside a track is reported
    // under that track.
    Reader r;
    r.source = std::string(source);
    CourseResult result;
    // The boundary: nothing thrown below (nlohmann's type errors, allocation failure on
    // absurd input) gets past here.
    try {
        result = ParseChecked(text, r);
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so this handler must stay in front of the general
        // one or it would never be reached.
        result.course.reset();
        r.Fail("out of memory while reading");
    } catch (const std::exception& e) {
        result.course.reset();
        r.Fail(std::string("unreadable: ") + e.what());
    }
    result.errors = std::move(r.errors);
    // Repeats the rule at the boundary, so it holds whichever way the block above was left.
    if (!result.errors.empty()) result.course.reset();
    return result;
}

// Errors carry only the file name, not the folder; the full path appears just in the message for a
// file that cannot be opened. Errors are both returned and written to the log.
CourseResult LoadCourseFile(const std::filesystem::path& path) {
    const std::string source = path.filename().string();
    CourseResult result;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.errors.push_back({source, -1, "cannot open " + path.string()});
    } else {
        std::string text;
        char buffer[65536];
        // The last read usually comes up short and sets the stream's fail state, so gcount()
        // decides whether there is still something to append. A file of 70000 bytes arrives as
        // 65536 and then 4464, and the next read yields 0 and ends the loop.
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
            text.append(buffer, static_cast<std::size_t>(in.gcount()));
            // Stops reading soon after the limit is passed. The text is then already too long, so
            // ParseCourse rejects it for its size and never parses the cut-off content.
            if (text.size() > kMaxCourseFileBytes) break;
        }
        result = ParseCourse(text, source);
    }
    for (const CourseError& e : result.errors) engine::Log::Error("TrackKit: " + e.Message());
    return result;
}

}  // namespace game::trackkit
