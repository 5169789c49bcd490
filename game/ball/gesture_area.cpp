#include "game/ball/gesture_area.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"
#include "game/camera/follow.h"

void GestureArea::Start() {
    draggingX = false;
    draggingY = false;
}

namespace {
// Movement along one axis once it is engaged: all of it past the threshold in the event
// that engages it, every event's movement afterwards. What counts is thus the distance
// travelled past the threshold, however the swipe was cut into frames.
float Engaged(bool& engaged, float position, float press, float delta, float threshold) {
    if (engaged) return delta;
    const float away = position - press;
    if (std::abs(away) <= threshold) return 0;
    engaged = true;
    return away > 0 ? away - threshold : away + threshold;
}
}  // namespace

void GestureArea::OnDrag(engine::PointerEventData& e) {
    // Each axis engages on its own once the finger has strayed past the threshold from the
    // press point, so a mostly sideways swipe does not also tilt the camera. The threshold
    // is in points, the turn in fractions of the screen: the same swipe on any phone.
    const float threshold = dragThreshold * engine::Screen::dpiScale();
    const float dx = Engaged(draggingX, e.position.x, e.pressPosition.x, e.delta.x, threshold);
    const float dy = Engaged(draggingY, e.position.y, e.pressPosition.y, e.delta.y, threshold);
    const engine::Vec2 screen = engine::UiScreen::size;
    const float side = std::max(1.0f, std::min(screen.x, screen.y));
    if (draggingX || draggingY)
        if (Follow* follow = cameraPivot.Get()) follow->Drag(engine::Vec2(dx, dy) / side);
}

void GestureArea::OnEndDrag(engine::PointerEventData& /*e*/) {
    draggingX = false;
    draggingY = false;
}

void GestureArea::OnPointerClick(engine::PointerEventData& /*e*/) {
    if (engine::Input::touchCount() == 0) return;  // a mouse click without touches
    const int taps = engine::Input::GetTouch(0).tapCount;
    CancelInvoke(kSingleClick);
    if (taps % 2 == 1) {
        Invoke(kSingleClick, doubleClickTime);
    } else if (Follow* follow = cameraPivot.Get()) {
        follow->ToggleZoom();
    }
}

const engine::InvokeTable* GestureArea::Invokables() const {
    static const engine::InvokeTable table =
        engine::MakeInvokeTable<GestureArea>({{kSingleClick, &GestureArea::SingleClick}});
    return &table;
}
