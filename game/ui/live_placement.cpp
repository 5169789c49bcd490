/*
 * Hands the target to the place callback every frame with the screen size in canvas units, doing
 * nothing while either is unset.
 */
#include "game/ui/live_placement.h"

#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

void LivePlacement::Update() {
    engine::RectTransform* rt = target.Get();
    const auto* scaler = gameObject().GetComponent<engine::CanvasScaler>();
    if (!rt || !place) return;
    const engine::Vec2 screen = engine::UiScreen::size;
    // At 2 pixels per unit a 2400 by 1200 screen gives 1200 by 600 units.
    const float pixelsPerUnit = scaler ? scaler->ScaleFor(screen) : 1.0f;
    place(*rt, pixelsPerUnit > 0 ? screen / pixelsPerUnit : screen);
}
