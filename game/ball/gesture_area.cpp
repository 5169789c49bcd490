#include "game/ball/gesture_area.h"

#include <cmath>

#include "engine/input/input.h"
#include "game/camera/follow.h"

void GestureArea::Start() {
    draggingX = false;
    draggingY = false;
}

void GestureArea::OnDrag(engine::PointerEventData& e) {
    // Each axis engages on its own once the finger has strayed past the threshold from the
    // press point, so a mostly sideways swipe does not also tilt the camera.
    float dx = 0;
    float dy = 0;
    if (draggingX || std::abs(e.position.x - e.pressPosition.x) > dragThreshold) {
        dx = e.delta.x;
        draggingX = true;
    }
    if (draggingY || std::abs(e.position.y - e.pressPosition.y) > dragThreshold) {
        dy = e.delta.y;
        draggingY = true;
    }
    if (draggingX || draggingY)
        if (Follow* follow = cameraPivot.Get()) follow->Drag({dx, dy});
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
