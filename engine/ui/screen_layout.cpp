/*
 * Runs the stored layout functions with the canvas size in units, once in Start and again when
 * Update finds that the screen's pixel size has changed.
 */
#include "engine/ui/screen_layout.h"

#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void ScreenLayout::Add(LayoutFunction layout) {
    layouts_.push_back(std::move(layout));
    if (started_ && layouts_.back()) layouts_.back()(CanvasUnits());
}

Vec2 ScreenLayout::CanvasUnits() const {
    const Vec2 pixels = UiScreen::size;
    const auto* scaler = gameObject().GetComponent<CanvasScaler>();
    const float scale = scaler ? scaler->ScaleFor(pixels) : 1.0f;
    return scale > 0 ? pixels / scale : pixels;
}

void ScreenLayout::Relayout() {
    // Update compares only this pixel size; a change of the scaler alone needs a call to Relayout.
    laidOutFor_ = UiScreen::size;
    const Vec2 units = CanvasUnits();
    for (const LayoutFunction& layout : layouts_)
        if (layout) layout(units);
}

void ScreenLayout::Start() {
    started_ = true;
    Relayout();
}

void ScreenLayout::Update() {
    if (UiScreen::size != laidOutFor_) Relayout();
}

}  // namespace engine
