#pragma once
// TrackBlueprint: everything the course scene needs to build one track, as plain data.
//
// The scene builder turns each part into engine objects:
//   floor, cup                 render meshes; floorCollider, cupCollider static triangle
//                              meshes on layer "PlayArea"
//   platform                   render mesh; groundCollider a static triangle mesh, not
//                              "PlayArea" (a ball that comes to rest there goes back)
//   borders                    render mesh; borderColliders static boxes tagged "Border"
//   decoration                 render mesh; propColliders static shapes
//   roof                       render mesh of the tunnels' roofs, faded while the ball is
//                              under one or seen through one; roofColliders static shapes,
//                              roofAreas the space each roof covers (down to the floor)
//   goalTrigger                trigger tagged "Goal", under the track's object
//   leaveVolume                trigger on the track's object; leaving it respawns the ball
//   bumperColliders            static posts with a lively surface (tag "Border")
//   obstacles                  kinematic bodies at their pivots, turned about their own +y
//                              or slid to and fro along slideAxis
//   start, overview            the start object's pose, the overview camera and waypoints
//
// Every position is in world space (the track's `origin` is already applied) except the
// obstacle's mesh and colliders, which are in the obstacle's own frame.

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "game/scenes/track_kit/course_data.h"
#include "game/scenes/track_kit/mesh_data.h"

namespace game::trackkit {

struct Pose {
    engine::Vec3 position{0, 0, 0};
    engine::Quat rotation = engine::math::Identity();
};

/// A part that moves at a steady rate: its frame sits at `pivot` with `rotation`; mesh and
/// colliders are given in that frame.
///  Turning (bar, windmill): about the frame's own +y, which is `axis` in the world.
///  Sliding (slider): the frame keeps its rotation and its origin swings along `slideAxis`
///  as pivot + slideAxis * (slideTravel / 2) * sin(phase + speed * t), angles in degrees.
///  Turntable: about the world's up axis, resting `pause` seconds, then turning by
///  `turnStep` degrees at `speed`, and so on (the schedule starts with a rest). Its
///  surface is part of the play area.
struct MovingObstacle {
    ObstacleKind kind = ObstacleKind::None;
    engine::Vec3 pivot{0, 0, 0};
    engine::Quat rotation = engine::math::Identity();  // at time 0, the phase included
    engine::Vec3 axis{0, 1, 0};                          // world-space unit turning axis
    float speed = 0;                                     // degrees per second about axis
    bool slides = false;
    engine::Vec3 slideAxis{1, 0, 0};                     // world-space unit direction of travel
    float slideTravel = 0;                               // full travel, world units
    float phase = 0;                                     // degrees, sliding only
    bool stepped = false;                                // turntable: turns and pauses
    float turnStep = 0;                                  // degrees per turn
    float pause = 0;                                     // seconds of rest between turns

    /// Where the frame's origin is at time `seconds` (the pivot for a turning part).
    engine::Vec3 PositionAt(float seconds) const;
    MeshData mesh;
    std::vector<ColliderShape> colliders;
};

struct TrackBlueprint {
    std::string name;
    int par = 0;
    engine::Vec3 origin{0, 0, 0};

    MeshData floor;       // playable surface: checker colours per tile, the hole cut out
    MeshData cup;         // the cup's wall and bottom
    MeshData platform;    // the slab: rough ground, rim, sides and underside
    MeshData borders;
    MeshData decoration;  // every prop, merged
    MeshData roof;        // tunnel roofs, apart so they can fade

    TriMesh floorCollider;   // welded; the same triangles as `floor`
    TriMesh cupCollider;
    TriMesh groundCollider;  // the slab's top outside the play area
    std::vector<ColliderShape> borderColliders;
    std::vector<ColliderShape> propColliders;
    std::vector<ColliderShape> bumperColliders;
    std::vector<ColliderShape> roofColliders;
    std::vector<ColliderShape> roofAreas;
    ColliderShape goalTrigger;   // cylinder inside the cup, below the floor
    ColliderShape leaveVolume;   // box around the whole platform, a little larger

    Pose start;                  // ball position just above the floor, yaw from the facing
    engine::Vec3 holeCenter{0, 0, 0};  // centre of the hole on the floor's surface
    engine::Vec3 overviewCamera{0, 0, 0};
    std::vector<engine::Vec3> overviewWaypoints;

    std::vector<MovingObstacle> obstacles;
};

/// Builds the blueprint of track `index` of a parsed course. The course must have come
/// from the parser (it relies on its checks); `index` must be in range.
TrackBlueprint BuildTrackBlueprint(const CourseDef& course, int index);

}  // namespace game::trackkit
