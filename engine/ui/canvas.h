#pragma once
// Canvas, CanvasScaler, CanvasGroup and RectMask2D.
//
// A Canvas with no canvas above it is a root: it covers the whole screen (screen-space
// overlay, drawn after the 3D view) and its scaler fixes how many pixels a canvas unit
// takes. Root canvases draw in ascending `sortingOrder` (ties: the one created first draws
// first) and the topmost element under a pointer is found across all of them. A disabled
// canvas, root or nested, draws nothing and takes no pointer.
//
// CanvasGroup multiplies the opacity of everything below it and can stop it from taking
// pointers (blocksRaycasts) or from reacting (interactable). RectMask2D clips what is
// below it, in drawing and in hit tests, to its own rectangle.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Canvas : public Cloneable<Canvas> {
public:
    enum class RenderMode { ScreenSpaceOverlay };

    Canvas();
    Canvas(const Canvas& other);

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    /// Higher draws later, on top. Only root canvases are sorted.
    int sortingOrder = 0;

    bool isRootCanvas() const;
    Canvas* rootCanvas();
    /// Screen pixels per canvas unit, from the root canvas's scaler (1 without one).
    float scaleFactor() const;

    /// Enabled root canvases on active objects, in drawing order.
    static std::vector<Canvas*> RootCanvasesInOrder();

    void OnEnable() override;
    void OnDisable() override;

    std::uint64_t serial() const { return serial_; }

private:
    std::uint64_t serial_;
    bool registered_ = false;
};

class CanvasScaler : public Cloneable<CanvasScaler> {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    /// ConstantPixelSize: pixels per unit.
    float scaleFactor = 1.0f;
    /// ScaleWithScreenSize: the screen size (pixels) the layout was made for.
    Vec2 referenceResolution{1920, 1080};
    /// 0 follows the width, 1 the height, in between blends them (in log space, so that a
    /// screen twice as wide and half as tall keeps scale 1 at 0.5).
    float matchWidthOrHeight = 0.5f;

    /// Pixels per canvas unit for a screen of this size.
    float ScaleFor(Vec2 screenPixels) const;
};

class CanvasGroup : public Cloneable<CanvasGroup> {
public:
    float alpha = 1.0f;           // 0..1, multiplies the opacity below
    bool interactable = true;     // false: controls below ignore the player
    bool blocksRaycasts = true;   // false: nothing below is hit by a pointer
};

class RectMask2D : public Cloneable<RectMask2D> {};

/// Opacity, interactivity and hit-ability that the groups, animations and canvases above
/// an object (and on it) leave to it.
struct UiGroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool visible = true;  // false under a disabled canvas, hidden pose or inactive object
};
UiGroupState ComputeGroupState(const Object& object);

}  // namespace engine
