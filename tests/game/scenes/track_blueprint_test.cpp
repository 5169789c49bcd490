#include "game/scenes/track_kit/track_blueprint.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "game/scenes/track_kit/course_parser.h"

namespace game::trackkit {
namespace {

using engine::Vec3;

struct Committed {
    std::string file;
    std::size_t tracks;  // how many tracks the course has by now
};
const Committed kCourses[] = {{"park.json", 18}, {"rooftops.json", 18}};

CourseDef LoadCommitted(const std::string& file) {
    CourseResult r = LoadCourseFile(std::string(MINIGOLF_CONTENT_DIR) + "/courses/" + file);
    EXPECT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors[0].Message());
    return r.ok() ? std::move(*r.course) : CourseDef{};
}

// Runs `check` on every committed track with its blueprint.
template <typename F>
void ForEachTrack(F check) {
    for (const Committed& c : kCourses) {
        const CourseDef course = LoadCommitted(c.file);
        for (int i = 0; i < static_cast<int>(course.tracks.size()); ++i) {
            SCOPED_TRACE(c.file + " track " + std::to_string(i));
            check(course, course.tracks[static_cast<std::size_t>(i)], BuildTrackBlueprint(course, i));
        }
    }
}

// Does the vertical line through (x, z) cross triangle (a, b, c)? Edges count as crossing.
bool VerticalHits(const Vec3& a, const Vec3& b, const Vec3& c, float x, float z) {
    auto side = [&](const Vec3& p, const Vec3& q) { return (q.x - p.x) * (z - p.z) - (q.z - p.z) * (x - p.x); };
    const float d0 = side(a, b), d1 = side(b, c), d2 = side(c, a);
    const bool neg = d0 < 0 || d1 < 0 || d2 < 0, pos = d0 > 0 || d1 > 0 || d2 > 0;
    return !(neg && pos);
}

int CountVerticalHits(const TriMesh& m, float x, float z) {
    int hits = 0;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3)
        hits += VerticalHits(m.positions[m.indices[i]], m.positions[m.indices[i + 1]], m.positions[m.indices[i + 2]], x, z)
                    ? 1
                    : 0;
    return hits;
}

TEST(TrackContent, CommittedCoursesParseWithTheirTracks) {
    for (const Committed& c : kCourses) {
        SCOPED_TRACE(c.file);
        const CourseDef course = LoadCommitted(c.file);
        ASSERT_EQ(course.tracks.size(), c.tracks);
        for (const TrackDef& t : course.tracks) {
            EXPECT_GE(t.par, 2);
            EXPECT_LE(t.par, 5);  // pars come from play: a long loop past a windmill earns a 5
            EXPECT_FALSE(t.name.empty());
            // Compact enough for a phone screen (a bend of two lanes round a divider needs ten).
            EXPECT_LE(std::min(t.rows, t.cols), 10);
            EXPECT_LE(std::max(t.rows, t.cols), 14);
        }
        EXPECT_FLOAT_EQ(course.kit.ballRadius, 0.05f);
        EXPECT_FLOAT_EQ(course.kit.holeRadius, 0.11f);
    }
}

TEST(TrackContent, HoleIsReachableOverPlayableTiles) {
    ForEachTrack([](const CourseDef&, const TrackDef& t, const TrackBlueprint&) {
        int sr = 0, sc = 0, hr = 0, hc = 0;
        ASSERT_TRUE(t.Find(TileKind::Start, sr, sc));
        ASSERT_TRUE(t.Find(TileKind::Hole, hr, hc));
        std::vector<int> seen(t.tiles.size(), 0);
        std::deque<std::pair<int, int>> open{{sr, sc}};
        bool reached = false;
        while (!open.empty() && !reached) {
            auto [r, c] = open.front();
            open.pop_front();
            reached = r == hr && c == hc;
            int jr = 0, jc = 0;
            const bool jumps = t.JumpLanding(r, c, jr, jc);  // over a gap to the landing
            for (auto [dr, dc] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}, std::pair{jumps ? jr - r : 0, jumps ? jc - c : 0}}) {
                if (!dr && !dc) continue;
                if (!t.PlayableAt(r + dr, c + dc) || seen[static_cast<std::size_t>((r + dr) * t.cols + c + dc)]) continue;
                seen[static_cast<std::size_t>((r + dr) * t.cols + c + dc)] = 1;
                open.emplace_back(r + dr, c + dc);
            }
        }
        EXPECT_TRUE(reached);
    });
}

TEST(TrackBlueprint, HoleIsARealOpeningInTheFloor) {
    ForEachTrack([](const CourseDef& course, const TrackDef&, const TrackBlueprint& bp) {
        const float r = course.kit.holeRadius;
        const Vec3 h = bp.holeCenter;
        EXPECT_EQ(CountVerticalHits(bp.floorCollider, h.x, h.z), 0);
        for (int i = 0; i < 48; ++i) {
            const float a = 2 * engine::math::kPi * (static_cast<float>(i) + 0.37f) / 48;
            const float dx = std::cos(a), dz = std::sin(a);
            // Wider than the ball everywhere: the floor's polygon stays within a few percent of the circle.
            EXPECT_EQ(CountVerticalHits(bp.floorCollider, h.x + 0.97f * r * dx, h.z + 0.97f * r * dz), 0) << i;
            EXPECT_EQ(CountVerticalHits(bp.floorCollider, h.x + (r + 0.005f) * dx, h.z + (r + 0.005f) * dz), 1) << i;
        }
        // The cup under the opening catches the ball.
        EXPECT_EQ(CountVerticalHits(bp.cupCollider, h.x + 0.013f, h.z + 0.007f), 1);
    });
}

TEST(TrackBlueprint, FloorFacesUpOrAlongItsSlope) {
    ForEachTrack([](const CourseDef&, const TrackDef& t, const TrackBlueprint& bp) {
        // Only a drop's face stands upright, and only where a track has a ledge.
        bool ledges = false;
        for (const Tile& tile : t.tiles) ledges = ledges || tile.kind == TileKind::Ledge;
        auto ok = [&](const Vec3& n) { return n.y > 0.95f || (ledges && std::fabs(n.y) < 1e-3f); };
        const TriMesh& m = bp.floorCollider;
        ASSERT_FALSE(m.empty());
        for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
            const Vec3 n = glm::normalize(glm::cross(b - a, c - a));
            ASSERT_TRUE(ok(n)) << "triangle " << i / 3 << " normal y " << n.y;
        }
        for (const Vec3& n : bp.floor.normals) ASSERT_TRUE(ok(n)) << n.y;
    });
}

TEST(TrackBlueprint, SlopeNormalsLeanDownhill) {
    ForEachTrack([](const CourseDef& course, const TrackDef& t, const TrackBlueprint& bp) {
        for (int row = 0; row < t.rows; ++row) {
            for (int col = 0; col < t.cols; ++col) {
                const Tile& tile = t.At(row, col);
                if (tile.kind != TileKind::Slope) continue;
                const Vec3 centre = t.origin + t.MapToLocal(static_cast<float>(col) + 0.5f, static_cast<float>(row) + 0.5f, 0,
                                                            course.kit.tileSize);
                bool found = false;
                for (std::size_t i = 0; i < bp.floor.positions.size(); ++i) {
                    const Vec3 p = bp.floor.positions[i];
                    // Inside the tile along its slope (its ends are flat where it eases in and out).
                    const Vec3 d = DirectionVector(tile.slope), rel = p - centre;
                    const float along = glm::dot(rel, d), across = rel.x * d.z - rel.z * d.x;
                    if (std::fabs(along) > 0.4f * course.kit.tileSize || std::fabs(across) > 0.5f * course.kit.tileSize + 1e-4f)
                        continue;
                    found = true;
                    EXPECT_LT(glm::dot(bp.floor.normals[i], DirectionVector(tile.slope)), -0.02f);
                }
                EXPECT_TRUE(found);
            }
        }
    });
}

TEST(TrackBlueprint, FloorColliderIsWeldedWithoutCracks) {
    ForEachTrack([](const CourseDef& course, const TrackDef& t, const TrackBlueprint& bp) {
        const TriMesh& m = bp.floorCollider;
        std::vector<Vec3> sorted = m.positions;
        std::sort(sorted.begin(), sorted.end(), [](const Vec3& a, const Vec3& b) { return a.x < b.x; });
        for (std::size_t i = 0; i < sorted.size(); ++i)
            for (std::size_t j = i + 1; j < sorted.size() && sorted[j].x - sorted[i].x < 1e-5f; ++j)
                ASSERT_GT(glm::length(sorted[j] - sorted[i]), 1e-5f) << "duplicate vertex near " << sorted[i].x;
        // Every edge is shared by two triangles except along the hole's lip and the play
        // area's outline: a crack or a T-junction at a tile seam would leave a lone edge inside.
        std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
        for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3)
            for (int k = 0; k < 3; ++k) {
                std::uint32_t a = m.indices[i + static_cast<std::size_t>(k)], b = m.indices[i + static_cast<std::size_t>((k + 1) % 3)];
                ++edges[{std::min(a, b), std::max(a, b)}];
            }
        const float ts = course.kit.tileSize;
        for (const auto& [e, count] : edges) {
            ASSERT_LE(count, 2);
            if (count == 2) continue;
            const Vec3 mid = (m.positions[e.first] + m.positions[e.second]) * 0.5f;
            // The upright end of a drop's face, where the face meets a border's corner.
            const Vec3 span = m.positions[e.first] - m.positions[e.second];
            if (std::hypot(span.x, span.z) < 1e-5f) continue;
            const float toHole = std::hypot(mid.x - bp.holeCenter.x, mid.z - bp.holeCenter.z);
            if (toHole < course.kit.holeRadius + 1e-4f) continue;
            // A turntable's disc fills the round cut in its tile with a collider of its own.
            bool onTurntableCut = false;
            for (const ObstacleDef& o : t.obstacles) {
                if (o.kind != ObstacleKind::Turntable) continue;
                const Vec3 c = t.origin + t.MapToLocal(o.at.x, o.at.y, 0, ts);
                onTurntableCut = onTurntableCut || std::hypot(mid.x - c.x, mid.z - c.z) < 0.47f * ts;
            }
            if (onTurntableCut) continue;
            // Otherwise the edge must lie on a tile boundary with no playable tile beyond.
            const Vec3 local = mid - t.origin;
            const float col = local.x / ts + 0.5f * static_cast<float>(t.cols);
            const float row = 0.5f * static_cast<float>(t.rows) - local.z / ts;
            const bool onVertical = std::fabs(col - std::round(col)) < 1e-4f;
            const int c0 = onVertical ? static_cast<int>(std::round(col)) - 1 : static_cast<int>(std::floor(col));
            const int r0 = onVertical ? static_cast<int>(std::floor(row)) : static_cast<int>(std::round(row)) - 1;
            const bool a = t.PlayableAt(r0, c0), b = onVertical ? t.PlayableAt(r0, c0 + 1) : t.PlayableAt(r0 + 1, c0);
            EXPECT_NE(a, b) << "open edge inside the floor at " << mid.x << ", " << mid.z;
        }
    });
}

// Does the ray from `o` along unit `d` meet a triangle of `m` within `reach`?
bool RayHits(const MeshData& m, const Vec3& o, const Vec3& d, float reach) {
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
        const Vec3 e1 = b - a, e2 = c - a, pv = glm::cross(d, e2);
        const float det = glm::dot(e1, pv);
        if (std::fabs(det) < 1e-12f) continue;
        const Vec3 tv = o - a;
        const float u = glm::dot(tv, pv) / det;
        if (u < 0 || u > 1) continue;
        const Vec3 qv = glm::cross(tv, e1);
        const float v = glm::dot(d, qv) / det;
        if (v < 0 || u + v > 1) continue;
        const float dist = glm::dot(e2, qv) / det;
        if (dist >= 0 && dist <= reach) return true;
    }
    return false;
}

// The highest point of `m` straight above or below (x, z), or -infinity.
float TopOf(const MeshData& m, float x, float z) {
    float top = -1e9f;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
        const float det = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
        if (std::fabs(det) < 1e-12f) continue;
        const float l0 = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / det;
        const float l1 = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / det;
        if (l0 < -1e-6f || l1 < -1e-6f || l0 + l1 > 1 + 1e-6f) continue;
        top = std::max(top, l0 * a.y + l1 * b.y + (1 - l0 - l1) * c.y);
    }
    return top;
}

TEST(TrackBlueprint, GroundRoundABendMeetsTheGroundBeyondWithoutASlit) {
    // Behind a curve's walls the kit lays its own ground over the fairway they cut off, and
    // a banked bend raises it. Where the curve's square ends and no fairway goes on, looking
    // in from outside, between the slab and that ground, must meet a face, not the dark
    // inside of the platform.
    int sides = 0;
    ForEachTrack([&](const CourseDef& course, const TrackDef& t, const TrackBlueprint& bp) {
        const float ts = course.kit.tileSize;
        for (const CurveDef& c : t.curves) {
            const float r0 = static_cast<float>(c.Row0()), c0 = static_cast<float>(c.Col0()), n = static_cast<float>(c.outer);
            // The square's four sides, each as a start, a step along it and the way out, in map [col, row].
            struct Side {
                engine::Vec2 from, along, out;
            };
            const Side squareSides[4] = {{{c0, r0}, {1, 0}, {0, -1}}, {{c0, r0 + n}, {1, 0}, {0, 1}},
                                         {{c0, r0}, {0, 1}, {-1, 0}}, {{c0 + n, r0}, {0, 1}, {1, 0}}};
            for (const Side& side : squareSides) {
                for (float s = 0.025f; s < n; s += 0.05f) {
                    const engine::Vec2 p = side.from + side.along * s;
                    const engine::Vec2 beyond = p + side.out * 0.01f;
                    if (t.PlayableAt(static_cast<int>(std::floor(beyond.y)), static_cast<int>(std::floor(beyond.x)))) continue;
                    const Vec3 at = t.origin + t.MapToLocal(p.x, p.y, 0, ts);
                    const Vec3 out = glm::normalize(t.origin + t.MapToLocal(beyond.x, beyond.y, 0, ts) - at);
                    const Vec3 inside = at - out * 0.005f;
                    const float top = TopOf(bp.floor, inside.x, inside.z), ground = t.origin.y;
                    if (top < ground + 0.002f) continue;
                    ++sides;
                    for (const float y : {ground + 0.0015f, 0.5f * (ground + top)}) {
                        const Vec3 eye(at.x + out.x * 0.03f, y, at.z + out.z * 0.03f);
                        EXPECT_TRUE(RayHits(bp.floor, eye, -out, 0.06f) || RayHits(bp.borders, eye, -out, 0.06f))
                            << t.name << ": a slit " << (y - ground) << " up under ground " << (top - ground)
                            << " high at map " << p.x << ", " << p.y;
                    }
                }
            }
        }
    });
    EXPECT_GT(sides, 0) << "no curve's ground stands above the slab at its square's side";
}

TEST(TrackBlueprint, GoalTriggerSitsInsideTheCupUnderTheFloor) {
    ForEachTrack([](const CourseDef& course, const TrackDef&, const TrackBlueprint& bp) {
        const KitDimensions& k = course.kit;
        const ColliderShape& g = bp.goalTrigger;
        const float top = g.center.y + g.halfExtents.y, bottom = g.center.y - g.halfExtents.y;
        EXPECT_LT(top, bp.holeCenter.y);
        EXPECT_GT(bottom, bp.holeCenter.y - k.cupDepth);
        EXPECT_LT(g.halfExtents.x, k.holeRadius);
        EXPECT_NEAR(g.center.x, bp.holeCenter.x, 1e-5f);
        EXPECT_NEAR(g.center.z, bp.holeCenter.z, 1e-5f);
        // A ball resting on the cup's bottom is in it; one rolling over the lip is not.
        EXPECT_TRUE(g.Contains(bp.holeCenter - Vec3(0, k.cupDepth - k.ballRadius, 0)));
        EXPECT_FALSE(g.Contains(bp.holeCenter + Vec3(0, k.ballRadius, 0)));
    });
}

TEST(TrackBlueprint, LeaveVolumeHoldsThePlatformAndTheStart) {
    ForEachTrack([](const CourseDef&, const TrackDef&, const TrackBlueprint& bp) {
        for (const MeshData* m : {&bp.platform, &bp.floor, &bp.cup, &bp.borders})
            for (const Vec3& p : m->positions) ASSERT_TRUE(bp.leaveVolume.Contains(p)) << p.x << " " << p.y << " " << p.z;
        EXPECT_TRUE(bp.leaveVolume.Contains(bp.start.position + Vec3(0, 1, 0)));
        // And a ball fallen off the slab has left it.
        EXPECT_FALSE(bp.leaveVolume.Contains(bp.start.position - Vec3(0, 3, 0)));
    });
}

TEST(TrackBlueprint, StartSitsOnTheFloorFacingItsDirection) {
    ForEachTrack([](const CourseDef& course, const TrackDef& t, const TrackBlueprint& bp) {
        EXPECT_EQ(CountVerticalHits(bp.floorCollider, bp.start.position.x, bp.start.position.z), 2);  // a quad's diagonal
        int sr = 0, sc = 0;
        t.Find(TileKind::Start, sr, sc);
        const float floorY = t.origin.y + static_cast<float>(t.At(sr, sc).level) * course.kit.heightStep;
        EXPECT_GT(bp.start.position.y - floorY, course.kit.ballRadius - 1e-4f);
        EXPECT_LT(bp.start.position.y - floorY, course.kit.ballRadius + 0.02f);
        const Vec3 f = engine::math::Forward(bp.start.rotation);
        EXPECT_NEAR(glm::dot(f, DirectionVector(t.startFacing)), 1.0f, 1e-4f);
    });
}

// A ball can leave the play area only over a border: every spot just outside a playable
// tile's open side, at ball height, is inside some border collider; no tile centre is.
TEST(TrackBlueprint, BordersFenceThePlayArea) {
    ForEachTrack([](const CourseDef& course, const TrackDef& t, const TrackBlueprint& bp) {
        const KitDimensions& k = course.kit;
        auto inBorder = [&](const Vec3& p) {
            for (const ColliderShape& s : bp.borderColliders)
                if (s.Contains(p)) return true;
            return false;
        };
        for (int row = 0; row < t.rows; ++row) {
            for (int col = 0; col < t.cols; ++col) {
                if (!t.PlayableAt(row, col)) continue;
                const float level = static_cast<float>(t.At(row, col).level) * k.heightStep;
                const Vec3 centre = t.origin + t.MapToLocal(static_cast<float>(col) + 0.5f, static_cast<float>(row) + 0.5f,
                                                            level + k.ballRadius, k.tileSize);
                EXPECT_FALSE(inBorder(centre)) << row << "," << col;
                for (int d = 0; d < 4; ++d) {
                    int dr = 0, dc = 0;
                    DirectionStep(static_cast<Direction>(d), dr, dc);
                    if (t.PlayableAt(row + dr, col + dc)) continue;
                    // A bridge is open towards empty space (the kit tests roll off it).
                    if (t.At(row, col).kind == TileKind::Bridge &&
                        (!t.InMap(row + dr, col + dc) || t.At(row + dr, col + dc).kind == TileKind::Empty))
                        continue;
                    // So is fairway beside a gap (a jump's lip and landing); in a curve's
                    // square the curved walls fence the lane (the kit's curve tests).
                    if (t.InMap(row + dr, col + dc) && t.At(row + dr, col + dc).kind == TileKind::Gap) continue;
                    if (t.CurveAt(row, col)) continue;
                    const Vec3 n = DirectionVector(static_cast<Direction>(d));
                    const Vec3 side(-n.z, 0, n.x);
                    for (float along : {-0.45f, 0.0f, 0.45f}) {
                        // The floor's height where the ball would cross, on slopes too.
                        const float u = 0.5f + 0.5f * n.x + along * side.x, v = 0.5f + 0.5f * n.z + along * side.z;
                        const float h = FloorHeight(t, k, row, col, std::clamp(u, 0.0f, 1.0f), std::clamp(v, 0.0f, 1.0f));
                        Vec3 p = t.origin + t.MapToLocal(static_cast<float>(col) + std::clamp(u, 0.0f, 1.0f),
                                                         static_cast<float>(row) + 1 - std::clamp(v, 0.0f, 1.0f), h + k.ballRadius,
                                                         k.tileSize);
                        p += n * (0.5f * k.wallThickness);
                        EXPECT_TRUE(inBorder(p)) << "open side at tile " << row << "," << col << " dir " << d;
                    }
                }
            }
        }
    });
}

TEST(TrackBlueprint, MovingObstaclesSweepAtBallHeight) {
    int seen = 0;
    ForEachTrack([&](const CourseDef& course, const TrackDef& t, const TrackBlueprint& bp) {
        std::vector<const ObstacleDef*> moving;
        for (const ObstacleDef& d : t.obstacles)
            if (IsMoving(d.kind)) moving.push_back(&d);
        ASSERT_EQ(bp.obstacles.size(), moving.size());
        for (std::size_t i = 0; i < moving.size(); ++i) {
            ++seen;
            const MovingObstacle& o = bp.obstacles[i];
            const ObstacleDef& d = *moving[i];
            EXPECT_FALSE(o.mesh.empty());
            EXPECT_FALSE(o.colliders.empty());
            EXPECT_NE(o.speed, 0.0f);
            if (!o.slides) {
                EXPECT_NEAR(glm::dot(engine::math::Up(o.rotation), o.axis), 1.0f, 1e-4f);
            }
            // Somewhere in its motion a collider covers a point at ball height over the floor.
            const float floorY = t.origin.y + static_cast<float>(t.At(static_cast<int>(d.at.y), static_cast<int>(d.at.x)).level) *
                                                  course.kit.heightStep;
            bool blocks = false;
            for (int step = 0; step < 36 && !blocks; ++step) {
                const float seconds = 10.0f * static_cast<float>(step) / std::fabs(o.speed);
                const engine::Quat q =
                    o.slides ? o.rotation : engine::math::AngleAxis(10.0f * static_cast<float>(step), o.axis) * o.rotation;
                const Vec3 origin = o.PositionAt(seconds);
                for (const ColliderShape& s : o.colliders) {
                    ColliderShape w = s;
                    w.center = origin + q * s.center;
                    w.rotation = q * s.rotation;
                    for (float dx = -0.3f; dx <= 0.3f; dx += 0.05f)
                        for (float dz = -0.3f; dz <= 0.3f; dz += 0.05f)
                            blocks = blocks || w.Contains({o.pivot.x + dx, floorY + course.kit.ballRadius, o.pivot.z + dz});
                }
            }
            EXPECT_TRUE(blocks);
        }
    });
    EXPECT_GE(seen, 2);
}

// A course of one track with the given pieces on a long straight fairway.
CourseDef PieceCourse(const std::string& obstacles) {
    const std::string text = R"({"name": "Pieces", "theme": "park", "tracks": [{"par": 3, "tiles": [
        "#.H.#", "#...#", "#...#", "#...#", "#...#", "#.S.#"], "obstacles": [)" + obstacles + "]}]}";
    CourseResult r = ParseCourse(text, "pieces.json");
    EXPECT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors[0].Message());
    return r.ok() ? std::move(*r.course) : CourseDef{};
}

// Is the point inside any of these shapes?
bool InAny(const std::vector<ColliderShape>& shapes, const Vec3& p) {
    for (const ColliderShape& s : shapes)
        if (s.Contains(p)) return true;
    return false;
}

TEST(TrackBlueprint, WindmillTunnelLetsThreeBallsThrough) {
    const CourseDef course = PieceCourse(R"({"kind": "windmill", "at": [2.5, 2.5], "facing": "south"})");
    ASSERT_EQ(course.tracks.size(), 1u);
    const TrackBlueprint bp = BuildTrackBlueprint(course, 0);
    const float r = course.kit.ballRadius;
    const Vec3 centre = course.tracks[0].origin + course.tracks[0].MapToLocal(2.5f, 2.5f, r, course.kit.tileSize);
    // The mill stands in the way beside the tunnel...
    EXPECT_TRUE(InAny(bp.propColliders, centre + Vec3(0.3f, 0, 0)));
    EXPECT_TRUE(InAny(bp.propColliders, centre + Vec3(-0.3f, 0, 0)));
    // ...and a ball's full width is clear one and a half ball widths either side of the
    // middle, all through the mill.
    for (float across = -3 * r + r; across <= 3 * r - r + 1e-4f; across += 0.5f * r)
        for (float along = -0.5f; along <= 0.5f; along += 0.02f)
            for (float dx : {-r, 0.0f, r})
                for (float dy : {-0.9f * r, 0.0f, 0.9f * r})
                    ASSERT_FALSE(InAny(bp.propColliders, centre + Vec3(across + dx, dy, along)))
                        << "across " << across << " along " << along;
}

TEST(TrackBlueprint, GateLeavesItsOpeningAndClosesTheRest) {
    const CourseDef course = PieceCourse(R"({"kind": "gate", "at": [1.7, 2.5], "length": 0.3})");
    ASSERT_EQ(course.tracks.size(), 1u);
    const TrackBlueprint bp = BuildTrackBlueprint(course, 0);
    const TrackDef& t = course.tracks[0];
    const float y = course.kit.ballRadius;
    auto at = [&](float col) { return t.origin + t.MapToLocal(col, 2.5f, y, course.kit.tileSize); };
    // Open around 1.7 (0.15 either side); walls from the opening out to the tile's sides.
    for (float col : {1.6f, 1.7f, 1.8f}) EXPECT_FALSE(InAny(bp.borderColliders, at(col))) << col;
    for (float col : {1.05f, 1.5f, 1.9f, 2.5f, 2.95f}) EXPECT_TRUE(InAny(bp.borderColliders, at(col))) << col;
}

TEST(TrackBlueprint, BumpersAreRoundPostsOfTheirOwn) {
    const CourseDef course =
        PieceCourse(R"({"kind": "bumper", "at": [1.5, 2.5]}, {"kind": "bumper", "at": [3.5, 3.5], "length": 0.3})");
    ASSERT_EQ(course.tracks.size(), 1u);
    const TrackBlueprint bp = BuildTrackBlueprint(course, 0);
    ASSERT_EQ(bp.bumperColliders.size(), 2u);
    EXPECT_TRUE(bp.obstacles.empty());  // still pieces need no moving body
    EXPECT_EQ(bp.bumperColliders[0].kind, ShapeKind::Cylinder);
    EXPECT_FLOAT_EQ(bp.bumperColliders[0].halfExtents.x, 0.1f);
    EXPECT_FLOAT_EQ(bp.bumperColliders[1].halfExtents.x, 0.15f);
    // Taller than the ball, standing on the floor.
    const ColliderShape& b = bp.bumperColliders[0];
    EXPECT_NEAR(b.center.y - b.halfExtents.y, course.tracks[0].origin.y, 1e-4f);
    EXPECT_GT(2 * b.halfExtents.y, 2 * course.kit.ballRadius);
}

TEST(TrackBlueprint, SliderTravelsAcrossItsFacing) {
    const CourseDef course = PieceCourse(R"({"kind": "slider", "at": [2.5, 2.5], "facing": "north", "length": 1.2, "speed": 90})");
    ASSERT_EQ(course.tracks.size(), 1u);
    const TrackBlueprint bp = BuildTrackBlueprint(course, 0);
    ASSERT_EQ(bp.obstacles.size(), 1u);
    const MovingObstacle& o = bp.obstacles[0];
    EXPECT_TRUE(o.slides);
    // North-facing: it slides east and west, 0.6 either way, a quarter swing each second.
    EXPECT_NEAR(glm::length(o.PositionAt(0) - o.pivot), 0.0f, 1e-5f);
    EXPECT_NEAR(o.PositionAt(1).x - o.pivot.x, 0.6f, 1e-4f);
    EXPECT_NEAR(o.PositionAt(1).z - o.pivot.z, 0.0f, 1e-4f);
    EXPECT_NEAR(o.PositionAt(3).x - o.pivot.x, -0.6f, 1e-4f);
}

}  // namespace
}  // namespace game::trackkit
