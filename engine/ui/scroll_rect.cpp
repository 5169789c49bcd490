/*
 * Moves a content rectangle inside a view by dragging, then by leftover speed and a pull back to
 * the edges. OnBeginDrag records the start, OnDrag places the content relative to it, and Update
 * measures velocity_ during the drag and spends it after release. CalculateOffset gives the
 * correction that brings the content back within the view, and both OnDrag and Update move it
 * through SetContentPosition. Positions are in canvas units, so pointer pixels are first divided
 * by PixelsPerUnit.
 */
#include "engine/ui/scroll_rect.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {

float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    // Resistance grows with distance and the result stays below viewSize: 100 past the edge of a
    // 400 view gives about 48.
    return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

}  // namespace

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.Get()) return v;
    return gameObject().GetComponent<RectTransform>();
}

float ScrollRect::PixelsPerUnit() const {
    UiFrame f;
    if (RectTransform* v = View(); v && v->ComputeFrame(f)) return f.scale.x != 0 ? f.scale.x : 1.0f;
    return 1.0f;
}

Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
    Vec2 offset{0, 0};
    if (movementType == MovementType::Unrestricted) return offset;
    RectTransform* view = View();
    RectTransform* c = content.Get();
    UiFrame vf, cf;
    if (!view || !c || !view->ComputeFrame(vf) || !c->ComputeFrame(cf)) return offset;
    Rect vr = vf.rect, cr = cf.rect;
    for (int a = 0; a < 2; ++a) {
        if (a == 0 ? !horizontal : !vertical) continue;
        float cmin = cr.min()[a] + delta[a], csize = cr.size()[a];
        // Content smaller than the view behaves as if it were the view's size.
        if (csize < vr.size()[a]) {
            // The pivot decides where small content rests: content 60 high with pivot 1 in a view
            // 100 high has its lower edge taken 40 lower, so it settles with its top at the view's
            // top.
            cmin -= (vr.size()[a] - csize) * c->pivot[a];
            csize = vr.size()[a];
        }
        const float cmax = cmin + csize;
        if (cmin > vr.min()[a] + 0.001f) offset[a] = vr.min()[a] - cmin;
        else if (cmax < vr.max()[a] - 0.001f) offset[a] = vr.max()[a] - cmax;
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vec2 p) {
    RectTransform* c = content.Get();
    if (!c) return;
    if (!horizontal) p.x = c->anchoredPosition.x;
    if (!vertical) p.y = c->anchoredPosition.y;
    // Listeners hear only of real changes.
    if (p == c->anchoredPosition) return;
    c->anchoredPosition = p;
    onValueChanged.Invoke(p);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {0, 0}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    RectTransform* c = content.Get();
    if (!c) return;
    // From where the finger went down, so the content keeps to the finger exactly (the few
    // pixels of the drag threshold are caught up at the first drag).
    pointerStart_ = e.pressPosition / PixelsPerUnit();
    contentStart_ = c->anchoredPosition;
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* c = content.Get();
    if (!dragging_ || !c) return;
    const Vec2 pointerDelta = e.position / PixelsPerUnit() - pointerStart_;
    Vec2 position = contentStart_ + pointerDelta;
    const Vec2 offset = CalculateOffset(position - c->anchoredPosition);
    // Puts the content on the edge; elastic movement then gives back a damped part of the
    // overshoot.
    position += offset;
    if (movementType == MovementType::Elastic) {
        UiFrame vf;
        const Vec2 viewSize = View() && View()->ComputeFrame(vf) ? vf.rect.size() : Vec2{0, 0};
        for (int a = 0; a < 2; ++a)
            if (offset[a] != 0) position[a] -= RubberDelta(offset[a], viewSize[a]);
    }
    SetContentPosition(position);
}

// velocity_ is kept, so Update can carry the motion on.
void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::Update() {
    RectTransform* c = content.Get();
    if (!c) return;
    const float dt = Time::unscaledDeltaTime;
    // The velocity estimate below divides by dt.
    if (dt <= 0) return;
    const Vec2 offset = CalculateOffset({0, 0});
    if (!dragging_ && (offset != Vec2{0, 0} || velocity_ != Vec2{0, 0})) {
        Vec2 position = c->anchoredPosition;
        for (int a = 0; a < 2; ++a) {
            if (movementType == MovementType::Elastic && offset[a] != 0) {
                float speed = velocity_[a];
                position[a] = math::SmoothDamp(position[a], position[a] + offset[a], speed, std::max(elasticity, 0.001f),
                                               math::kInfinity, dt);
                if (std::abs(speed) < 1) speed = 0;
                velocity_[a] = speed;
            } else if (inertia) {
                // decelerationRate is the share of speed left after one second, whatever the frame
                // rate: with 0.25, half a second leaves 0.5 of it.
                velocity_[a] *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
                if (std::abs(velocity_[a]) < 1) velocity_[a] = 0;
                position[a] += velocity_[a] * dt;
            } else {
                velocity_[a] = 0;
            }
        }
        if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition);
        SetContentPosition(position);
    }
    if (dragging_ && inertia && hasPrev_) {
        const Vec2 newVelocity = (c->anchoredPosition - prevPosition_) / dt;
        // Blending evens out jitter and lets the speed fade when the finger rests before release.
        // At dt 0.02 the weight is 0.2, so a measured 500 units per second raises a velocity of 0
        // to 100.
        velocity_ = glm::mix(velocity_, newVelocity, std::min(dt * 10, 1.0f));
    }
    prevPosition_ = c->anchoredPosition;
    hasPrev_ = true;
}

}  // namespace engine
