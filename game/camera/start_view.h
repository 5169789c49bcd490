#pragma once
// StartView: how the follow camera looks at a track when the ball is placed on its start.
// It is found from the track's geometry and the screen's shape, not set per track: turned
// along the way, then tilted, pulled back and lifted (the view aimed a little above the
// ball, so the ball sits low and the way ahead fills the picture) until the ball and what
// lies ahead show clear of the interface: the counters along the top and the shot controls
// along the bottom.
//
// What lies ahead is the hole and its flag when the ball has a clear line to the hole;
// otherwise the way's points as far along it as the ball can see (at least its first
// turn: the first leg).

#include <functional>
#include <vector>

#include "engine/core/math.h"

namespace startview {

/// The part of the screen the interface leaves free, in normalised device coordinates
/// (-1..1 both ways, y up).
struct SafeArea {
    float left = -0.85f, right = 0.85f, bottom = -0.45f, top = 0.6f;
    bool Contains(engine::Vec2 p) const { return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top; }
};

/// The free part for a screen of `aspect` (width / height): a landscape screen keeps its
/// counters and controls in bands a sixth of its height deep; an upright phone's bands take
/// less of its height.
SafeArea SafeAreaFor(float aspect);

/// The follow camera's freedom: its tilt (the camera's own pitch, degrees down) and its
/// distance from the ball, and how far above the ball the view may be aimed.
struct Ranges {
    float minPitch = 8, maxPitch = 65;
    float minDistance = 1.4f, maxDistance = 4.5f;
    float maxLift = 22;     // degrees between the line to the ball and the view's axis
    float pitch = 34;       // the camera's usual look, preferred when it fits
    float distance = 2.3f;
};

/// A view: the rig turned to `yaw` about up, the camera `distance` from the ball at
/// `elevation` degrees above it, its axis `lift` degrees above the line to the ball.
struct View {
    float yaw = 0;
    float elevation = 34;
    float lift = 0;
    float distance = 2.3f;
    bool fits = false;  // every mark lies in the safe area

    float Pitch() const { return elevation - lift; }
    /// The camera in the rig's frame (the rig sits on the ball, turned to yaw).
    engine::Vec3 LocalPosition() const;
    engine::Quat LocalRotation() const;
    engine::Vec3 CameraPosition(const engine::Vec3& ball) const;
    engine::Quat CameraRotation() const;
};

/// Where `point` shows from `view` on the ball at `ball`: normalised device x and y, and z
/// the depth in front of the camera (negative behind it).
engine::Vec3 Project(const View& view, const engine::Vec3& ball, const engine::Vec3& point, float fieldOfView,
                     float aspect);

/// What a start view must show.
struct Sight {
    std::vector<engine::Vec3> marks;  // besides the ball
    engine::Vec3 aim{0, 0, 1};        // the point the view turns towards
    bool hole = false;                // the hole itself is in sight
};

/// `clear(from, to)`: nothing the ball would meet stands on the straight line. `way` runs
/// from the start to the hole (its first point may be the start itself).
Sight WhatToShow(const engine::Vec3& ball, const engine::Vec3& hole, float flagHeight,
                 const std::vector<engine::Vec3>& way, const std::function<bool(engine::Vec3, engine::Vec3)>& clear);

struct Query {
    engine::Vec3 ball{0, 0, 0};
    float ballRadius = 0.05f;
    Sight sight;
    float fieldOfView = 55;  // vertical, degrees, as drawn on this screen
    float aspect = 16.0f / 9.0f;
    SafeArea safe;
    Ranges ranges;
    /// The free distance from the ball towards a camera at `elevation` degrees (the way back
    /// is blocked by a wall or a prop); null: free to the farthest distance.
    std::function<float(float yaw, float elevation)> room;
};

/// The view that shows the ball and the marks inside the safe area, nearest the camera's
/// usual look; when none does, the one that comes closest (`fits` false).
View Frame(const Query& query);

}  // namespace startview
