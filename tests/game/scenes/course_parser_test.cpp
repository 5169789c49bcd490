/*
 * Feeds course texts to ParseCourse and checks the two possible answers: a course whose fields
 * match the text, or errors that name the source, the track and the reason. Most texts are put
 * together by Course, which wraps track objects in a valid course, so a case differs from a
 * working file in one spot. A table of broken courses covers the rules one by one, and a fuzz test
 * cuts and corrupts a real course file. The last test goes through LoadCourseFile instead and
 * looks at the log as well as the result.
 */
#include "game/scenes/track_kit/course_parser.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace game::trackkit {
namespace {

// A course of one small valid track; cases below break one thing in it.
std::string Course(const std::string& track, const std::string& extra = "") {
    // The extra text lands just before the "tracks" key, so it must bring its own trailing comma
    // and space, as in "kit": {...}, and several tracks can be passed as one string joined by
    // commas.
    return R"({"name": "Test", "theme": "park", )" + extra + R"("tracks": [)" + track + "]}";
}
// Hole at row 0, fairway at row 1 and start at row 2, all in column 1 between walls: the shortest
// map here with a plain tile between the two ends.
const std::string kTrack = R"({"par": 2, "tiles": ["#H#", "#.#", "#S#"]})";

// One message per line, and an empty string for a course without errors. The tests stream it into
// their assertions so that a failure shows what the parser said.
std::string AllMessages(const CourseResult& r) {
    std::string all;
    for (const CourseError& e : r.errors) all += e.Message() + "\n";
    return all;
}

// The heights matter for this map to be valid: the slopes in row 1 start at level 0 and rise
// north, and the digits 01110 put the hole's row at level 1 where they end. With all zeros the
// slopes would meet floor at their own lower level, which the parser refuses as a step.
TEST(CourseParser, ReadsAValidCourse) {
    const CourseResult r = ParseCourse(
        Course(R"({"name": "Ramp", "par": 3, "tiles": ["#.H.#", "#^^^#", "#.S.#"], "heights": ["01110", "00000", "00000"],
                   "startFacing": "east", "props": [{"kind": "tree", "at": [0.5, 1.5], "rotation": 30, "scale": 2}],
                   "obstacle": {"kind": "bar", "at": [1.5, 2.5], "speed": -30, "length": 1.2}})",
               R"("kit": {"holeRadius": 0.12}, )"),
        "test.json");
    // Has to be an ASSERT, since the next line dereferences the course, which a failed parse need
    // not hold.
    ASSERT_TRUE(r.ok()) << AllMessages(r);
    const CourseDef& c = *r.course;
    EXPECT_EQ(c.name, "Test");
    EXPECT_FLOAT_EQ(c.kit.holeRadius, 0.12f);
    // The text sets only holeRadius, so a kit object given in part must leave the other sizes as
    // they were.
    EXPECT_FLOAT_EQ(c.kit.wallHeight, 0.14f);  // default kept
    ASSERT_EQ(c.tracks.size(), 1u);
    const TrackDef& t = c.tracks[0];
    EXPECT_EQ(t.par, 3);
    EXPECT_EQ(t.rows, 3);
    EXPECT_EQ(t.cols, 5);
    // At takes the row first and then the column, both from zero, so (1, 2) is the middle '^' of
    // the second string.
    EXPECT_EQ(t.At(1, 2).kind, TileKind::Slope);
    EXPECT_EQ(t.At(1, 2).slope, Direction::North);
    EXPECT_EQ(t.At(0, 2).kind, TileKind::Hole);
    EXPECT_EQ(t.startFacing, Direction::East);
    ASSERT_EQ(t.props.size(), 1u);
    EXPECT_EQ(t.props[0].kind, "tree");
    EXPECT_FLOAT_EQ(t.props[0].scale, 2.0f);
    ASSERT_EQ(t.obstacles.size(), 1u);  // the older single "obstacle" still reads
    EXPECT_EQ(t.obstacles[0].kind, ObstacleKind::Bar);
    EXPECT_FLOAT_EQ(t.obstacles[0].speed, -30.0f);
}

// The track uses the single "obstacle" and the "obstacles" list together, and no piece in it gives
// a length.
TEST(CourseParser, ReadsAListOfPiecesWithTheirDefaults) {
    const CourseResult r = ParseCourse(
        Course(R"({"par": 3, "tiles": ["#H#", "#.#", "#.#", "#.#", "#S#"],
                   "obstacle": {"kind": "windmill", "at": [1.5, 1.5]},
                   "obstacles": [{"kind": "bumper", "at": [1.5, 2.5]},
                                 {"kind": "gate", "at": [1.5, 3.5], "facing": "east"},
                                 {"kind": "slider", "at": [1.5, 3.2], "speed": 90, "phase": 45}]})"),
        "test.json");
    ASSERT_TRUE(r.ok()) << AllMessages(r);
    const std::vector<ObstacleDef>& o = r.course->tracks[0].obstacles;
    // One piece from "obstacle" and three from the list. An ASSERT, because the indexing below
    // needs all four.
    ASSERT_EQ(o.size(), 4u);
    EXPECT_EQ(o[0].kind, ObstacleKind::Windmill);  // "obstacle" first, then the list in order
    EXPECT_EQ(o[1].kind, ObstacleKind::Bumper);
    // The three lengths checked here, 0.2 for the bumper, 0.3 for the gate and 0.6 for the slider,
    // differ, so one default shared by all kinds would fail.
    EXPECT_FLOAT_EQ(o[1].length, 0.2f);  // each kind has a length of its own by default
    EXPECT_EQ(o[2].kind, ObstacleKind::Gate);
    EXPECT_EQ(o[2].facing, Direction::East);
    EXPECT_FLOAT_EQ(o[2].length, 0.3f);
    EXPECT_EQ(o[3].kind, ObstacleKind::Slider);
    EXPECT_FLOAT_EQ(o[3].length, 0.6f);
    EXPECT_FLOAT_EQ(o[3].phase, 45.0f);
}

// The second track has no origin and is put one trackSpacing along, at (0, 0, 25). The third gives
// its own origin, which is taken as it stands, without the spacing added.
TEST(CourseParser, PlacesTracksApartUnlessTheySayWhere) {
    const CourseResult r = ParseCourse(
        Course(kTrack + "," + kTrack + "," + R"({"par": 2, "tiles": ["H", "S"], "origin": [1, 2, 3]})",
               R"("trackSpacing": [0, 0, 25], )"),
        "test.json");
    ASSERT_TRUE(r.ok()) << AllMessages(r);
    EXPECT_EQ(r.course->tracks[1].origin, engine::Vec3(0, 0, 25));
    EXPECT_EQ(r.course->tracks[2].origin, engine::Vec3(1, 2, 3));
}

// Tracks, rows and columns are counted from zero, so the second track is "track 1" and its middle
// tile is row 1 col 1. The first track is valid, which is why exactly one error is expected.
TEST(CourseParser, NamesFileTrackAndReason) {
    const CourseResult r = ParseCourse(Course(kTrack + R"(, {"par": 2, "tiles": ["#H#", "#x#", "#S#"]})"), "park.json");
    ASSERT_FALSE(r.ok());
    // Checked before the indexing below; it also holds the parser to a single error for a single
    // bad tile.
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].Message(), "park.json: track 1: tiles row 1 col 1: unknown tile 'x'");
    EXPECT_EQ(r.errors[0].track, 1);
}

TEST(CourseParser, RejectsBrokenCourses) {
    struct Case {
        std::string text;
        int track;            // track the error names (-1: the course)
        std::string reason;   // part of the reason
    };
    // The hole's tile stands at level 1 and the plain floor south of it at level 0 with no slope
    // between, so row 0 col 1 and row 1 col 1 do not meet.
    const std::string step = R"({"par": 2, "tiles": ["#H#", "#.#", "#S#"], "heights": ["010", "000", "000"]})";
    // Each entry pairs a broken text with the track its error must name and a piece of the reason.
    // Faults in the file, the theme or the kit belong to the course and use -1; faults inside a
    // track use its index, so a bad second track expects 1. The maps are kept as small as the
    // fault allows, so that other rules do not get in the way. When a limit changes in the parser,
    // the entries that sit just past it have to move too, such as the pause of 0.2 or the par of
    // 12.
    const Case cases[] = {
        // The file as a whole.
        {"", -1, "not valid JSON"},
        {"{\"name\": \"x\",", -1, "not valid JSON"},
        {"[1, 2]", -1, "must be a JSON object"},
        {std::string(40, '[') + std::string(40, ']'), -1, "nested deeper"},
        {Course(kTrack).replace(Course(kTrack).find("park"), 4, "moon"), -1, "'theme'"},
        {R"({"name": "x", "theme": "park"})", -1, "'tracks' must be an array"},
        {R"({"name": "x", "theme": "park", "tracks": []})", -1, "'tracks' must be an array"},
        {Course(kTrack, R"("trakcs": 1, )"), -1, "unknown key 'trakcs'"},
        {Course(kTrack, R"("kit": {"holeRadius": 0.04}, )"), -1, "hole must be wider than the ball"},
        {Course(kTrack, R"("kit": {"tileSize": -1}, )"), -1, "'tileSize' must lie in"},
        {Course(kTrack, R"("kit": {"tileSize": 1e400}, )"), -1, "not valid JSON"},
        {Course(kTrack, R"("kit": {"wallHeight": "tall"}, )"), -1, "'wallHeight' must be a number"},
        {Course(kTrack, R"("kit": {"cupDepth": 0.05}, )"), -1, "cup must be deep enough"},
        // One track.
        {Course(R"({"tiles": ["#H#", "#S#"]})"), 0, "'par' is missing"},
        {Course(R"({"par": 0, "tiles": ["#H#", "#S#"]})"), 0, "bad par"},
        {Course(R"({"par": 2.5, "tiles": ["#H#", "#S#"]})"), 0, "bad par"},
        {Course(R"({"par": "2", "tiles": ["#H#", "#S#"]})"), 0, "bad par"},
        {Course(R"({"par": 12, "tiles": ["#H#", "#S#"]})"), 0, "bad par"},
        {Course(R"({"par": 2})"), 0, "'tiles' is missing"},
        {Course(R"({"par": 2, "tiles": []})"), 0, "'tiles' must be an array"},
        {Course(R"({"par": 2, "tiles": ["#H#", "#S"]})"), 0, "tiles row 1 has 2 tiles, expected 3"},
        {Course(R"({"par": 2, "tiles": ["#H#", 7]})"), 0, "tiles row 1 must be a string"},
        {Course(R"({"par": 2, "tiles": ["#H#", "#.\t"]})"), 0, "tiles row 1 col 2: unknown tile '\\x09'"},
        {Course(R"({"par": 2, "tiles": ["#H#", "#.#"]})"), 0, "no start (S)"},
        {Course(R"({"par": 2, "tiles": ["#S#", "#.#"]})"), 0, "no hole (H)"},
        {Course(R"({"par": 2, "tiles": ["HSH"]})"), 0, "2 holes (H)"},
        {Course(R"({"par": 2, "tiles": ["SHS"]})"), 0, "2 starts (S)"},
        {Course(R"({"par": 2, "tiles": ["H#S"]})"), 0, "hole unreachable"},
        {Course(R"({"par": 2, "tiles": ["H ", " S"]})"), 0, "hole unreachable"},  // diagonal is no path
        {Course(R"({"par": 2, "tiles": ["H", "S"], "extra": 1})"), 0, "unknown key 'extra'"},
        {Course(step), 0, "step between tiles row 0 col 1 and row 1 col 1"},
        // A slope whose side touches flat floor leaves a wedge-shaped gap.
        {Course(R"({"par": 2, "tiles": ["H.", "^.", "S."]})"), 0, "step between"},
        // A slope that ends on floor at its own level instead of one higher.
        {Course(R"({"par": 2, "tiles": ["H", "^", "S"]})"), 0, "step between tiles row 0 col 0 and row 1 col 0"},
        {Course(R"({"par": 2, "tiles": ["H", "S"], "heights": ["0"]})"), 0, "'heights' must have one string per"},
        {Course(R"({"par": 2, "tiles": ["H", "S"], "heights": ["0", "a"]})"), 0, "heights row 1 col 0: 'a' is not a digit"},
        {Course(R"({"par": 2, "tiles": ["H", "^", "S"], "heights": ["0", "9", "0"]})"), 0, "cannot start at the top level"},
        {Course(R"({"par": 2, "tiles": ["H", "S"], "startFacing": "up"})"), 0, "'startFacing' must be"},
        {Course(R"({"par": 2, "tiles": ["H", "S"], "props": [{"kind": "dragon", "at": [0, 0]}]})"), 0,
         "prop 0: unknown kind 'dragon'"},
        {Course(R"({"par": 2, "tiles": ["H", "S"], "props": [{"kind": "tree", "at": [50, 0]}]})"), 0,
         "prop 0: 'at' lies too far outside the map"},
        {Course(R"({"par": 2, "tiles": ["H", "S"], "props": [{"kind": "tree"}]})"), 0, "prop 0: 'at' is missing"},
        {Course(R"({"par": 2, "tiles": ["H", "S"], "props": [{"kind": "tree", "at": [0, "x"]}]})"), 0,
         "prop 0: 'at' must be 2 numbers"},
        {Course(R"({"par": 2, "tiles": ["H", "S"], "props": [{"kind": "tree", "at": [0, 0], "scale": 0}]})"), 0,
         "'scale' must lie in"},
        {Course(R"({"par": 2, "tiles": ["#H", "#.", "#S"], "obstacle": {"kind": "bar", "at": [0.5, 1.5]}})"), 0,
         "obstacle: 'at' must lie on a playable tile"},
        {Course(R"({"par": 2, "tiles": ["H", ".", "S"], "obstacle": {"kind": "bar", "at": [0.5, 0.5]}})"), 0,
         "must stand on plain fairway"},
        {Course(R"({"par": 2, "tiles": ["H", ".", "S"], "obstacle": {"kind": "cannon", "at": [0.5, 1.5]}})"), 0,
         "obstacle: 'kind' must be"},
        {Course(R"({"par": 2, "tiles": ["H", ".", "S"], "obstacle": {"kind": "bar", "at": [0.5, 1.5], "speed": 1e9}})"), 0,
         "obstacle: 'speed' must lie in"},
        {Course(R"({"par": 2, "tiles": ["H", ".", "S"], "obstacles": {"kind": "bar"}})"), 0,
         "'obstacles' must be an array"},
        {Course(R"({"par": 2, "tiles": ["H", ".", "S"], "obstacles": [{"kind": "bar", "at": [0.5, 1.5]}, 4]})"), 0,
         "obstacle 1 must be an object"},
        {Course(R"({"par": 2, "tiles": ["H", ".", "S"], "obstacles": [{"kind": "slider", "at": [0.5, 1.5], "speed": 0}]})"),
         0, "obstacle 0: a moving piece needs a 'speed'"},
        {Course(R"({"par": 2, "tiles": ["H", ".", "S"], "obstacles": [{"kind": "gate", "at": [0.5, 1.5], "length": 0.12}]})"),
         0, "obstacle 0: a gate's opening must be"},
        {Course(R"({"par": 2, "tiles": ["H", ".", "S"], "obstacles": [{"kind": "bumper", "at": [0.5, 1.5], "length": 0.9}]})"),
         0, "obstacle 0: a bumper must be narrower"},
        {Course(R"({"par": 2, "tiles": ["H", ".", "S"], "obstacles": [{"kind": "bumper", "at": [0.5, 1.5], "radius": 1}]})"),
         0, "obstacle 0: unknown key 'radius'"},
        {Course(R"({"par": 2, "tiles": ["H", ".", "S"], "obstacles": [)" + [] {
             // Builds 25 bumpers, one more than the 24 a track may have. They all stand on the
             // same spot, so the entry relies on the count being refused, not on where the pieces
             // are.
             std::string many;
             // The comma goes before every piece but the first, since JSON allows none after the
             // last.
             for (int i = 0; i < 25; ++i) many += std::string(i ? "," : "") + R"({"kind": "bumper", "at": [0.5, 1.5]})";
             return many;
         }() + "]}"),
         0, "'obstacles' must be an array of at most 24"},
        // Turntables: on a tile's centre, to itself, turning by whole quarters, resting long enough.
        {Course(R"({"par": 2, "tiles": ["H", ".", "S"], "obstacles": [{"kind": "turntable", "at": [0.5, 1.2]}]})"), 0,
         "obstacle 0: a turntable must stand at its tile's centre"},
        {Course(R"({"par": 2, "tiles": ["H", ".", "S"], "obstacles": [{"kind": "turntable", "at": [0.5, 1.5], "turn": 45}]})"),
         0, "obstacle 0: 'turn' must lie in"},
        {Course(R"({"par": 2, "tiles": ["H", ".", "S"], "obstacles": [{"kind": "turntable", "at": [0.5, 1.5], "turn": 100}]})"),
         0, "obstacle 0: a turntable's 'turn' must be 90, 180 or 270"},
        {Course(R"({"par": 2, "tiles": ["H", ".", "S"], "obstacles": [{"kind": "turntable", "at": [0.5, 1.5], "pause": 0.2}]})"),
         0, "obstacle 0: 'pause' must lie in"},
        {Course(R"({"par": 2, "tiles": ["H", ".", "S"], "obstacles": [{"kind": "bar", "at": [0.5, 1.5], "pause": 2}]})"), 0,
         "obstacle 0: 'turn' and 'pause' belong to a turntable"},
        {Course(R"({"par": 2, "tiles": ["H", ".", "S"], "obstacles": [{"kind": "turntable", "at": [0.5, 1.5]},
             {"kind": "bumper", "at": [0.3, 1.3]}]})"), 0, "obstacle 1: a turntable needs its tile to itself"},
        {Course(R"({"par": 2, "tiles": ["H", "n", "S"], "obstacles": [{"kind": "turntable", "at": [0.5, 1.5]}]})"), 0,
         "obstacle 0: a turntable must stand on plain fairway"},
        // Gaps: only a jump ramp leads over one.
        {Course(R"({"par": 2, "tiles": ["H", "_", "S"]})"), 0, "hole unreachable"},
        {Course(R"({"par": 2, "tiles": ["H", "_", "v", "S"], "heights": ["0", "0", "0", "1"]})"), 0, "hole unreachable"},
        // Curves: a tile corner, a lane of three balls, plain fairway under the lane, walls closed.
        {Course(R"({"par": 2, "tiles": ["..H", ".##", "S##"], "curves": [{"at": [0.5, 2], "quadrant": "northeast"}]})"),
         0, "curve 0: 'at' must be a tile corner"},
        {Course(R"({"par": 2, "tiles": ["..H", ".##", "S##"], "curves": [{"at": [0, 2], "quadrant": "up"}]})"), 0,
         "curve 0: 'quadrant' must be"},
        {Course(R"({"par": 2, "tiles": ["..H", ".##", "S##"], "curves": [{"at": [0, 2], "quadrant": "northeast", "outer": 5}]})"),
         0, "curve 0: 'outer' must be a whole number"},
        {Course(R"({"par": 2, "tiles": ["..H", "...", "S.."], "curves": [{"at": [0, 3], "quadrant": "northeast", "outer": 2, "inner": 1.8}]})"),
         0, "curve 0: 'inner' must leave a lane"},
        {Course(R"({"par": 2, "tiles": ["..H", "...", "S.."], "curves": [{"at": [2, 1], "quadrant": "northeast", "outer": 2}]})"),
         0, "curve 0: the curve's square reaches outside the map"},
        {Course(R"({"par": 2, "tiles": ["..H", "S..", "..."], "curves": [{"at": [0, 2], "quadrant": "northeast", "outer": 2, "inner": 0}]})"),
         0, "curve 0: tile row 1 col 0 under the curve's lane must be plain fairway"},
        {Course(R"({"par": 2, "tiles": ["...H", "...#", "..S#"], "curves": [{"at": [0, 3], "quadrant": "northeast", "outer": 2, "inner": 0}]})"),
         0, "curve 0: fairway at row 0 col 0 opens onto the curve behind its wall"},
        {Course(R"({"par": 2, "tiles": ["H", "S"], "overview": {"waypoints": []}})"), 0, "'waypoints' must be an array"},
        {Course(R"({"par": 2, "tiles": ["H", "S"], "overview": {"camera": [1, 2]}})"), 0, "'camera' must be 3 numbers"},
        {Course(R"({"par": 2, "tiles": ["H", "S"], "origin": [0, 0, null]})"), 0, "'origin' must be 3 numbers"},
        {Course(kTrack + R"(, {"par": 2, "tiles": ["#H#", "#.#", "#.#"]})"), 1, "no start (S)"},
        {Course(R"("not a track")"), 0, "must be an object"},
    };
    for (const Case& t : cases) {
        // Adds the course text to any failure in this pass of the loop; without it, a failure
        // would not say which entry it came from.
        SCOPED_TRACE(t.text);
        const CourseResult r = ParseCourse(t.text, "c.json");
        // An ASSERT here leaves the whole test, so the entries after a course that wrongly parses
        // are not tried in that run.
        ASSERT_FALSE(r.ok());
        ASSERT_FALSE(r.errors.empty());
        // One fault may lead to several errors, so it is enough that one of them fits, but track
        // and reason must match in the same error. The reason is searched as a substring, which
        // lets the table leave out the surrounding wording.
        bool found = false;
        for (const CourseError& e : r.errors) {
            // Holds for every error of the result, not just the matching one: the name given to
            // ParseCourse must come back unchanged.
            EXPECT_EQ(e.source, "c.json");
            found = found || (e.track == t.track && e.reason.find(t.reason) != std::string::npos);
        }
        EXPECT_TRUE(found) << "got:\n" << AllMessages(r);
    }
}

// A par of 0 and the unknown tile 'x' are independent faults in one track, so the author of a
// course sees both in one go instead of fixing them one at a time.
TEST(CourseParser, ListsEveryErrorOfATrack) {
    const CourseResult r = ParseCourse(Course(R"({"par": 0, "tiles": ["#x#", "#.#"], "props": 3})"), "c.json");
    ASSERT_FALSE(r.ok());
    // The tile error stops the track's map checks; the par error is still reported with it.
    const std::string all = AllMessages(r);
    // Searches the joined messages, so neither the order of the errors nor their exact number is
    // fixed by this test.
    EXPECT_NE(all.find("bad par"), std::string::npos) << all;
    EXPECT_NE(all.find("unknown tile 'x'"), std::string::npos) << all;
}

// Binary mode keeps the bytes as they are on every platform. A file that cannot be opened gives an
// empty string, not a failure, so the caller has to check the size.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every truncation and a few thousand byte mutations of a real course file: the parser must
// answer each with a course or with errors, never crash, and never both.
TEST(CourseParser, SurvivesHostileInput) {
    const std::string text = ReadText(std::string(MINIGOLF_CONTENT_DIR) + "/courses/park.json");
    // Stops the test when the file was not read. Otherwise the truncation loop would do nothing
    // and the modulo by the text's size below would divide by zero.
    ASSERT_GT(text.size(), 1000u);
    // The two sides must differ: a course with no errors passes, and so do errors without a
    // course, while both together or neither fail. A course that is accepted must also have at
    // least one track to play.
    auto check = [](const std::string& input) {
        const CourseResult r = ParseCourse(input, "fuzz.json");
        EXPECT_NE(r.ok(), !r.errors.empty());
        if (r.ok()) {
            EXPECT_FALSE(r.course->tracks.empty());
        }
    };
    // Cuts the text to lengths 0, 7, 14 and so on. The bound keeps the full text out, so each
    // input here is a true prefix, starting with the empty string.
    for (std::size_t n = 0; n < text.size(); n += 7) check(text.substr(0, n));
    // A fixed seed makes every run try the same mutations, so a failure can be repeated.
    std::uint32_t seed = 12345;
    // A linear congruential generator that relies on unsigned arithmetic wrapping at 32 bits. The
    // lowest bits of such a generator repeat after very few draws, so the shift drops eight of
    // them before the callers take a remainder.
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    // Characters that matter to JSON or to the tile maps, plus a zero byte and 0xff, which never
    // occurs in valid UTF-8. The braces add no terminator, so sizeof is exactly the number of
    // entries, 17.
    const char nasty[] = {'\0', '"', '\\', '{', '[', ']', '}', ',', ':', '9', '-', 'e', '#', 'H', 'S', '^', '\xff'};
    for (int i = 0; i < 3000; ++i) {
        // Starts again from the intact text, so damage does not pile up over the 3000 rounds and
        // most of the file stays readable enough to reach the deeper checks.
        std::string m = text;
        // The limit is drawn anew at each test of the condition. The first change always happens,
        // as 0 is below any limit from 1 to 4; a second needs a draw of at least 1, a third at
        // least 2, a fourth at least 3, and a fifth is impossible. Small numbers of changes are
        // therefore the common case.
        for (int k = 0; k < 1 + static_cast<int>(next() % 4); ++k)
            m[next() % m.size()] = nasty[next() % sizeof nasty];
        check(m);
    }
}

// The path does not exist, so this covers the failure before any parsing: one error in the result
// and the same reason in the log.
TEST(CourseParser, LoadCourseFileLogsWhyItFailed) {
    engine::Log::SetEchoToStderr(false);
    // Has to be in place before the load, as the message is written during that call.
    engine::LogCapture log;
    const CourseResult r = LoadCourseFile(std::string(MINIGOLF_TEST_DATA_DIR) + "/no/such/course.json");
    ASSERT_FALSE(r.ok());
    ASSERT_EQ(r.errors.size(), 1u);
    // The error carries only the file's name, without the folders in front of it.
    EXPECT_EQ(r.errors[0].source, "course.json");
    EXPECT_TRUE(log.Contains("TrackKit: course.json: cannot open"));
    engine::Log::SetEchoToStderr(true);
}

}  // namespace
}  // namespace game::trackkit
