/*
 * Turns anchors, pivots and sizes into rectangles by walking from an object up to its root canvas
 * and folding ChildFrame back down that chain. ComputeFrame does the walk; rect, ScreenRect and
 * SetSizeWithCurrentAnchors build on it. No result is cached, so a changed layout value or pose
 * shows in the next query, at the cost of a fresh walk.
 */
#include "engine/ui/rect_transform.h"

#include <vector>

#include "engine/core/object.h"
#include "engine/ui/canvas.h"

namespace engine {

void RectTransform::StretchToParent(float inset) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {-2 * inset, -2 * inset};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = axis == Axis::Horizontal ? 0 : 1;
    float parentSize = 0;
    if (Object* parent = gameObject().parent()) {
        UiFrame pf;
        if (auto* prt = parent->GetComponent<RectTransform>(); prt && prt->ComputeFrame(pf))
            parentSize = pf.rect.size()[i];
        else if (Canvas* c = parent->GetComponentInParent<Canvas>())
            parentSize = UiScreen::size[i] / c->scaleFactor();
    }
    // Inverts the size rule of ChildFrame: with a parent 400 wide, anchors at 0.25 and 0.75 span
    // 200, so asking for 300 stores 100. Without a parent or canvas the span counts as 0.
    sizeDelta[i] = size - parentSize * (anchorMax[i] - anchorMin[i]);
}

Rect RectTransform::rect() const {
    UiFrame f;
    Vec2 size = sizeDelta;
    if (ComputeFrame(f)) size = f.rect.size();
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

UiFrame RectTransform::ChildFrame(const UiFrame& parent, const RectTransform* child, const Vec2& localScale) {
    // An object without a RectTransform passes the frame through, and its localScale is ignored.
    if (!child) return parent;
    const Rect& pr = parent.rect;
    const Vec2 aMin = pr.min() + child->anchorMin * pr.size();
    const Vec2 aMax = pr.min() + child->anchorMax * pr.size();
    const Vec2 size = (aMax - aMin) + child->sizeDelta;
    const Vec2 pivotPos = aMin + (aMax - aMin) * child->pivot + child->anchoredPosition;
    UiFrame f;
    f.rect = {pivotPos.x - size.x * child->pivot.x, pivotPos.y - size.y * child->pivot.y, size.x, size.y};
    // Scale about the pivot, then the animated offset, then the parent's mapping.
    const Vec2 s = localScale * child->pose_.scale;
    f.scale = parent.scale * s;
    // Keeps the pivot fixed while scaling: with pivotPos 100, s 2 and no offset, 110 maps to 2 *
    // 110 - 100 = 120 and 100 stays at 100, before the parent's mapping applies.
    f.translate = parent.scale * (pivotPos - s * pivotPos + child->pose_.offset) + parent.translate;
    f.poseScale = parent.poseScale * child->pose_.scale;
    return f;
}

bool RectTransform::ComputeFrame(UiFrame& out) const {
    // Collect the chain up to the root canvas, then lay it out top-down.
    std::vector<const Object*> chain;
    const Object* root = nullptr;
    for (const Object* o = &gameObject(); o; o = o->parent()) {
        if (Canvas* c = o->GetComponent<Canvas>(); c && c->isRootCanvas()) {
            root = o;
            break;
        }
        chain.push_back(o);
    }
    if (!root) {
        out = UiFrame{};
        out.rect = {0, 0, 0, 0};
        return false;
    }
    // The root canvas is not in the chain, so its own anchors, pose and localScale have no effect
    // here. Its frame is the screen divided by the scale factor: 1280 pixels at factor 2 give 640
    // units.
    const float s = root->GetComponent<Canvas>()->scaleFactor();
    UiFrame f;
    f.rect = {0, 0, UiScreen::size.x / s, UiScreen::size.y / s};
    f.scale = {s, s};
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Vec3 ls = (*it)->transform().localScale();
        f = ChildFrame(f, (*it)->GetComponent<RectTransform>(), {ls.x, ls.y});
    }
    out = f;
    return true;
}

Rect RectTransform::ScreenRect() const {
    UiFrame f;
    if (!ComputeFrame(f)) return {};
    return f.ScreenRect();
}

Canvas* RectTransform::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

void PlaceRect(const Ref<RectTransform>& ref, Vec2 anchoredPosition, Vec2 size) {
    if (RectTransform* r = ref.Get()) {
        r->anchoredPosition = anchoredPosition;
        r->sizeDelta = size;
    }
}

void ResizeRect(const Ref<RectTransform>& ref, Vec2 size) {
    if (RectTransform* r = ref.Get()) r->sizeDelta = size;
}

}  // namespace engine
