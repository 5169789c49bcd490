#pragma once
// Reads and checks a course file (content/courses/<course>.json, or a player's own course
// dropped into "courses/" under the data folder: see game/course/extra_courses.h).
//
// ---------------------------------------------------------------------------------------
// Course file format (JSON, one file per course; unknown keys are errors, so typos show)
// ---------------------------------------------------------------------------------------
//
//   {
//     "name": "The Park",
//     "theme": "park",                      // "park" or "rooftops": palette and prop set
//     "kit": {                              // all optional, world units (metres)
//       "tileSize": 1.0, "wallHeight": 0.14, "wallThickness": 0.1,
//       "holeRadius": 0.11, "cupDepth": 0.14, "ballRadius": 0.05,
//       "heightStep": 0.15, "rimWidth": 0.3, "platformThickness": 0.45
//     },
//     "trackSpacing": [40, 0, 0],           // optional: default origin of track i is i * this
//     "tracks": [ { ...track... }, ... ]    // in playing order, 1 to 18 of them
//   }
//
// A track:
//
//   {
//     "name": "Dog Leg",                    // optional
//     "par": 3,                             // 1 to 9
//     "tiles": [                            // rows of equal length, top row farthest away
//       "#######",                          //   .  fairway      #  rough (fenced off, props)
//       "#..H..#",                          //   S  start        H  hole (cup at tile centre)
//       "#.^####",                          //   ^ > v <  slope rising one height step
//       "#.S#   "                           //            towards the arrow
//     ],                                    //   =  bridge: a deck with no platform under
//                                           //      it and no border towards empty space
//                                           //   d  ledge: fairway whose edges towards
//                                           //      lower flat tiles drop (a step down)
//                                           //   _  gap: a chasm with no platform; the
//                                           //      fairway beside it has no border there.
//                                           //      A slope whose high end faces a gap is
//                                           //      a jump ramp: it steepens to its lip and
//                                           //      the tile past the gap is the landing
//                                           //   n  tunnel: fairway under a roof
//                                           //   (space) nothing: no platform there
//     "heights": ["0000000", ...],          // optional, same shape, digit = level of the tile;
//                                           //   a slope starts at its level and ends one higher
//     "startFacing": "north",               // optional: north (up the map), east, south, west
//     "props": [                            // optional decoration
//       { "kind": "tree", "at": [0.5, 3.2], "rotation": 30, "scale": 1.2 }
//     ],
//     "obstacles": [                        // optional: pieces on plain fairway tiles
//       { "kind": "bar",                    //   "bar": post with a sweeping bar (vertical axis)
//         "at": [3.5, 4.5],                 //   "windmill": mill on a fairway tile, sails turning
//         "speed": 60,                      //     about the tunnel's axis in front of it; the
//         "length": 0.8,                    //     tunnel is three balls wide
//         "facing": "south",                //   "slider": a block sliding to and fro across
//         "phase": 0 },                     //     'facing', 'length' its full travel
//       { "kind": "bumper", "at": [2.5, 2.5], "length": 0.2 },   // still: a lively post,
//       { "kind": "gate", "at": [2.5, 6.5], "facing": "north",   //   'length' its diameter;
//         "length": 0.3 },                  //   a wall across the tile with an opening
//                                           //   'length' wide (1.5 balls to 0.8 tiles)
//       { "kind": "turntable",              // a disc filling its tile, flush with the
//         "at": [3.5, 1.5],                 //   floor, four vanes from hub to rim, posts
//         "speed": 90, "turn": 90,          //   in the tile's corners; 'at' the tile's
//         "pause": 2.5 }                    //   centre, on plain fairway, alone there; it
//     ],                                    //   rests 'pause' s (1 to 10), then turns by
//                                           //   'turn' (90, 180 or 270) at 'speed', rests
//                                           //   again...; at rest each vane pocket faces
//                                           //   one side, and a ball in it rides round
//                                           // speed: degrees per second (sign = sense; for a
//                                           //   slider 360 = there and back in a second),
//                                           //   length: world units, phase: starting angle.
//                                           // "obstacle": { one piece } is read as a list of one
//     "curves": [                           // optional: quarter-circle corners
//       { "at": [3, 4],                     //   the bend's centre, a tile corner
//         "quadrant": "northeast",          //   which quarter around it the bend fills
//         "outer": 2,                       //   outer wall's radius, whole tiles (1 to 4)
//         "inner": 1,                       //   inner wall's radius, tiles (0: none;
//                                           //     default outer - 1; lane >= 0.3 tiles)
//         "bank": 0.08 }                    //   optional: the lane rises by this (world
//     ],                                    //     units) towards the outer wall
//     "overview": {                         // optional; the kit places what is missing
//       "camera": [3.5, 9.0, 4.0],          //   map [col, row, height]
//       "waypoints": [[2.5, 7.5, 0.1], [3.5, 1.5, 0.1]]
//     },
//     "origin": [0, 0, 0]                   // optional world position of the map's centre
//   }
//
// Map positions ("at", "camera", "waypoints") are in tiles from the map's top-left corner,
// [col, row] or [col, row, height] with the height in world units above the level-0 floor.
//
// Rules a track must keep: exactly one S and one H; the hole reachable from the start over
// playable tiles; neighbouring playable tiles meet without a step (a slope's sides touch
// borders or an identical slope, its ends touch floor at its start and end height), except
// where a ledge (d) stands above lower flat floor: a drop; a curve's lane lies over plain
// fairway (.) of one level, and no other fairway opens onto the corners behind its walls;
// prop, obstacle and camera positions near the map.
// ---------------------------------------------------------------------------------------

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/scenes/track_kit/course_data.h"

namespace game::trackkit {

/// One problem found in a course file.
struct CourseError {
    std::string source;  // file name or label given to the parser
    int track = -1;      // track index, -1 for the course itself
    std::string reason;

    /// "park.json: track 2: tiles row 1 col 4: unknown tile 'x'"
    std::string Message() const;
};

/// The course, or the reasons there is none. Every error found is listed, not only the first.
struct CourseResult {
    std::optional<CourseDef> course;
    std::vector<CourseError> errors;

    bool ok() const { return course.has_value(); }
};

/// Largest file the parser reads, in bytes, and deepest JSON nesting it accepts.
inline constexpr std::size_t kMaxCourseFileBytes = 4u << 20;
inline constexpr int kMaxJsonDepth = 32;
/// Largest map side, in tiles, and most tracks per course.
inline constexpr int kMaxMapSide = 40;
inline constexpr int kMaxTracks = 18;

/// Parses course JSON text. `source` names it in messages. Never throws; hostile input gives
/// errors, not crashes.
CourseResult ParseCourse(std::string_view text, std::string_view source);

/// Reads and parses a course file; its file name is the source in messages. Logs every error
/// as "TrackKit: <message>".
CourseResult LoadCourseFile(const std::filesystem::path& path);

}  // namespace game::trackkit
