#include "game/camera/start_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace startview {

using engine::Quat;
using engine::Vec2;
using engine::Vec3;
namespace math = engine::math;

SafeArea SafeAreaFor(float aspect) {
    SafeArea safe;
    if (aspect < 1.0f) {
        // Upright: the counters and the controls are as tall as in landscape, but the screen
        // is more than twice as tall, so the bands are thinner.
        safe.top = 0.74f;
        safe.bottom = -0.55f;
        safe.left = -0.88f;
        safe.right = 0.88f;
    }
    return safe;
}

Vec3 View::LocalPosition() const {
    const float e = elevation * math::kDeg2Rad;
    return {0, std::sin(e) * distance, -std::cos(e) * distance};
}

Quat View::LocalRotation() const { return math::Euler(Pitch(), 0, 0); }

Vec3 View::CameraPosition(const Vec3& ball) const { return ball + math::Euler(0, yaw, 0) * LocalPosition(); }

Quat View::CameraRotation() const { return math::Euler(0, yaw, 0) * LocalRotation(); }

namespace {

struct Lens {
    float tanY, tanX;
    Lens(float fieldOfView, float aspect) {
        tanY = std::tan(0.5f * fieldOfView * math::kDeg2Rad);
        tanX = tanY * aspect;
    }
    Vec3 Project(const Quat& inverse, const Vec3& eye, const Vec3& point) const {
        const Vec3 local = inverse * (point - eye);
        if (local.z <= 1e-4f) return {0, 0, local.z};
        return {local.x / (local.z * tanX), local.y / (local.z * tanY), local.z};
    }
};

// How far outside the safe area a projected point lies (0 inside); behind the camera is
// far outside.
float Overshoot(const SafeArea& safe, const Vec3& p) {
    if (p.z <= 0.05f) return 10.0f;
    const float dx = std::max({safe.left - p.x, p.x - safe.right, 0.0f});
    const float dy = std::max({safe.bottom - p.y, p.y - safe.top, 0.0f});
    return dx + dy;
}

float LevelYaw(const Vec3& from, const Vec3& to) {
    const float dx = to.x - from.x, dz = to.z - from.z;
    if (dx * dx + dz * dz < 1e-8f) return 0;
    return std::atan2(dx, dz) * math::kRad2Deg;
}

}  // namespace

Vec3 Project(const View& view, const Vec3& ball, const Vec3& point, float fieldOfView, float aspect) {
    const Lens lens(fieldOfView, aspect);
    return lens.Project(glm::inverse(view.CameraRotation()), view.CameraPosition(ball), point);
}

Sight WhatToShow(const Vec3& ball, const Vec3& hole, float flagHeight, const std::vector<Vec3>& way,
                 const std::function<bool(Vec3, Vec3)>& clear) {
    Sight sight;
    const Vec3 lookAtHole = hole + Vec3(0, 0.1f, 0);
    if (clear(ball, lookAtHole)) {
        sight.hole = true;
        sight.marks = {hole, hole + Vec3(0, flagHeight, 0)};
        sight.aim = hole;
        return sight;
    }
    // The way's points from the first one away from the start, as far as they stay in sight.
    std::size_t first = 0;
    while (first < way.size() && glm::distance(Vec3(way[first].x, 0, way[first].z), Vec3(ball.x, 0, ball.z)) < 0.3f)
        ++first;
    if (first >= way.size()) {  // no way given: the hole, seen or not
        sight.marks = {hole, hole + Vec3(0, flagHeight, 0)};
        sight.aim = hole;
        return sight;
    }
    std::size_t last = first;
    while (last + 1 < way.size() && clear(ball, way[last + 1])) ++last;
    sight.marks.assign(way.begin() + static_cast<std::ptrdiff_t>(first), way.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    sight.aim = way[last];
    return sight;
}

View Frame(const Query& q) {
    const Ranges& r = q.ranges;
    const Lens lens(q.fieldOfView, q.aspect);
    const float yaw = LevelYaw(q.ball, q.sight.aim);
    const Quat turn = math::Euler(0, yaw, 0);

    std::vector<Vec3> points = {q.ball + Vec3(0, q.ballRadius, 0), q.ball - Vec3(0, q.ballRadius, 0)};
    points.insert(points.end(), q.sight.marks.begin(), q.sight.marks.end());

    View best, closest;
    best.yaw = closest.yaw = yaw;
    float bestCost = std::numeric_limits<float>::max();
    float leastOvershoot = std::numeric_limits<float>::max();
    const int lowest = static_cast<int>(std::ceil(r.minPitch));
    const int highest = static_cast<int>(std::floor(r.maxPitch + r.maxLift));
    for (int elevation = lowest; elevation <= highest; ++elevation) {
        const float e = static_cast<float>(elevation);
        const float room = q.room ? q.room(yaw, e) : r.maxDistance;
        const float farthest = std::min(r.maxDistance, room);
        for (int step = 0;; ++step) {
            const float d = r.minDistance + 0.1f * static_cast<float>(step);
            // A wall close behind the ball still leaves the nearest distance: the camera is
            // pulled in there while it plays.
            if (d > farthest + 1e-4f && step > 0) break;
            const float eRad = e * math::kDeg2Rad;
            const Vec3 eye = q.ball + turn * Vec3(0, std::sin(eRad) * d, -std::cos(eRad) * d);
            for (int liftStep = 0; liftStep <= static_cast<int>(r.maxLift); ++liftStep) {
                const float lift = static_cast<float>(liftStep);
                const float pitch = e - lift;
                if (pitch < r.minPitch || pitch > r.maxPitch) continue;
                const Quat inverse = glm::inverse(turn * math::Euler(pitch, 0, 0));
                float overshoot = 0;
                float ballY = 0;
                for (std::size_t i = 0; i < points.size(); ++i) {
                    const Vec3 s = lens.Project(inverse, eye, points[i]);
                    overshoot += Overshoot(q.safe, s);
                    if (i == 0) ballY = s.y;
                }
                const View v{yaw, e, lift, d, overshoot <= 0};
                if (overshoot > 0) {
                    if (overshoot < leastOvershoot) {
                        leastOvershoot = overshoot;
                        closest = v;
                    }
                    continue;
                }
                // Nearest the usual look (its tilt, then its distance), with the ball near the
                // middle of the screen, a little below the free part's middle: lower would give
                // more of the way ahead, but the first track's hint cards need the room beside
                // the turning controls.
                const float ballLow = q.safe.bottom + 0.43f * (q.safe.top - q.safe.bottom);
                const float cost = std::abs(pitch - r.pitch) / 10.0f + std::abs(d - r.distance) / 0.5f +
                                   std::abs(ballY - ballLow) * 3.0f;
                if (cost < bestCost) {
                    bestCost = cost;
                    best = v;
                }
            }
        }
    }
    return bestCost < std::numeric_limits<float>::max() ? best : closest;
}

}  // namespace startview
