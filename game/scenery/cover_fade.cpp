/*
 * Fades a material by moving `alpha_` a step each frame towards `fadedAlpha` or 1, whichever Hides
 * calls for from the camera and ball positions. Hides keeps no state and tests each box until one
 * covers the ball.
 */
#include "game/scenery/cover_fade.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "game/ball/ball.h"

namespace {

// Whether the segment p -> q passes through the box (slab test).
bool SegmentHitsBox(const engine::Vec3& p, const engine::Vec3& q, const CoverFade::Box& b) {
    float t0 = 0, t1 = 1;
    for (int axis = 0; axis < 3; ++axis) {
        const float d = q[axis] - p[axis];
        // Parallel to this pair of faces: dividing by d would be meaningless, so the axis can only
        // rule the segment out.
        if (std::fabs(d) < 1e-9f) {
            if (p[axis] < b.min[axis] || p[axis] > b.max[axis]) return false;
            continue;
        }
        // Fractions of the way from p to q: going from 0 to 10 past faces at 4 and 6 gives 0.4 and
        // 0.6. Going backwards they come out reversed, hence the swap.
        float a = (b.min[axis] - p[axis]) / d, c = (b.max[axis] - p[axis]) / d;
        if (a > c) std::swap(a, c);
        t0 = std::max(t0, a);
        t1 = std::min(t1, c);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace

bool CoverFade::Hides(const std::vector<Box>& areas, const engine::Vec3& eye, const engine::Vec3& ball) {
    for (const Box& b : areas) {
        const bool under = ball.x >= b.min.x && ball.x <= b.max.x && ball.z >= b.min.z && ball.z <= b.max.z &&
                           ball.y <= b.max.y;
        if (under || SegmentHitsBox(eye, ball, b)) return true;
    }
    return false;
}

void CoverFade::Update() {
    if (!material || areas.empty()) return;
    // At most one search a second while no ball is known; the first runs at once.
    if (!ball && engine::Time::unscaledTime - searchedAt_ > 1.0f) {
        searchedAt_ = engine::Time::unscaledTime;
        if (Ball* found = engine::Object::FindObjectOfType<Ball>()) ball.Reset(&found->gameObject());
    }
    const engine::Camera* camera = engine::Camera::main();
    bool hidden = false;
    if (ball && camera) hidden = Hides(areas, camera->transform().position(), ball->transform().position());
    const float target = hidden ? fadedAlpha : 1.0f;
    const float step = fadeSpeed * engine::Time::unscaledDeltaTime;
    // The clamp stops at the target without overshoot; from 1 to 0.22 at 4 a second takes about
    // 0.2 seconds.
    alpha_ = alpha_ < target ? std::min(target, alpha_ + step) : std::max(target, alpha_ - step);
    material->color.a = alpha_;
    material->transparent = alpha_ < 0.999f;
}
