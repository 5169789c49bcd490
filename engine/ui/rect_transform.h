#pragma once
// RectTransform: an interface element's rectangle, laid out against its parent's.
//
// Units are canvas units (the canvas scaler turns them into pixels), origin at the
// bottom-left, y up. The anchors are fractions of the parent's rectangle (0,0 bottom-left,
// 1,1 top-right); the pivot is a fraction of the element's own rectangle. With anchors
// together the element has the size `sizeDelta` and its pivot sits `anchoredPosition`
// from the anchor point; with anchors apart the element stretches with its parent and
// `sizeDelta` is how much larger than the anchored area it is. The root canvas's own
// rectangle is the whole screen.
//
// Besides the layout, a RectTransform carries the pose that animations drive (opacity,
// scale about the pivot, offset in canvas units), so a sliding panel never fights the
// layout values that the scene sets. The object's Transform localScale (x, y) scales the
// element about its pivot as well.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {

/// What an animation does to an element on top of its layout. Neutral by default.
struct UiPose {
    float alpha = 1.0f;     // multiplies the opacity of the element and its children
    Vec2 scale{1, 1};       // about the pivot
    Vec2 offset{0, 0};      // canvas units
    bool operator==(const UiPose&) const = default;
};

/// Where an element lies, as the toolkit computes it each time it is asked.
struct UiFrame {
    Rect rect;                  // layout rectangle in the canvas's layout space (units)
    Vec2 scale{1, 1};           // layout space -> screen pixels: p * scale + translate
    Vec2 translate{0, 0};
    Vec2 poseScale{1, 1};       // the animated part of `scale` (text is laid out without it)
    Rect ScreenRect() const {
        return Rect::MinMax(rect.min() * scale + translate, rect.max() * scale + translate);
    }
};

class Canvas;

class RectTransform : public Cloneable<RectTransform> {
public:
    enum class Axis { Horizontal, Vertical };

    // [SECTION] layout values (canvas units / fractions)
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    /// Shorthand for scene builders: anchors and pivot at once.
    void SetAnchors(Vec2 min, Vec2 max) { anchorMin = min; anchorMax = max; }
    /// Stretches over the whole parent, inset by `inset` units on every side.
    void StretchToParent(float inset = 0);
    /// Sets the size along one axis (canvas units), keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    /// The rectangle relative to the pivot (x, y is the bottom-left corner), canvas units.
    Rect rect() const;
    /// The rectangle in the canvas's layout space and its mapping to screen pixels. False
    /// when the element is under no canvas (then `out` is a zero frame).
    bool ComputeFrame(UiFrame& out) const;
    /// Screen pixels, bottom-left origin; an empty rectangle when under no canvas.
    Rect ScreenRect() const;
    /// The canvas this element draws in (the nearest one above, or on the same object).
    Canvas* canvas() const;

    // [SECTION] animated pose (written by Animator)
    const UiPose& pose() const { return pose_; }
    void SetPose(const UiPose& pose) { pose_ = pose; }
    /// Hidden: not drawn and not hit (the end of an "out" clip).
    bool poseHidden() const { return poseHidden_; }
    void SetPoseHidden(bool hidden) { poseHidden_ = hidden; }
    /// Leaving: still drawn but no longer hit (an "out" clip on its way).
    bool poseLeaving() const { return poseLeaving_; }
    void SetPoseLeaving(bool leaving) { poseLeaving_ = leaving; }

    /// Lays out a child against a parent frame: the pure function behind ComputeFrame.
    static UiFrame ChildFrame(const UiFrame& parent, const RectTransform* child, const Vec2& localScale);

private:
    UiPose pose_;
    bool poseHidden_ = false;
    bool poseLeaving_ = false;
};

/// Sets where the rect behind `ref` sits and how big it is, if it is still alive: the step
/// every layout of a screen's parts repeats.
void PlaceRect(const Ref<RectTransform>& ref, Vec2 anchoredPosition, Vec2 size);
/// Sets the size of the rect behind `ref`, if it is still alive.
void ResizeRect(const Ref<RectTransform>& ref, Vec2 size);

/// The size of the screen that canvases fill, in pixels. The UI system keeps it up to date
/// from the window (tests set it directly).
struct UiScreen {
    static inline Vec2 size{1280, 720};
};

}  // namespace engine
