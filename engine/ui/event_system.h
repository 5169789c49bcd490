#pragma once
// EventSystem: turns pointer changes into the pointer events of interface objects (the
// order of events is described in pointer_events.h).
//
// One event system is current at a time: the one enabled last, among those enabled and
// active. Disabling the current one hands over to the one enabled before it, so a scene
// laid over another (the pause scene) enables its own and takes the input, and gives it
// back when it disables its own and the scene below enables its own again. Disabling an
// event system cancels what its pointers hold: pressed objects get their release (no
// click), drags their end, and hovered objects their leave.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/pointer_events.h"

namespace engine {

class EventSystem : public Component {
public:
    /// Pixels a pressed pointer must move before a drag begins (a few millimetres on a
    /// phone; the app may scale it with the screen's density).
    float pixelDragThreshold = 10;

    static EventSystem* current();

    void OnEnable() override;
    void OnDisable() override;

    /// Applies one pointer change (UISystem::DispatchInput calls it for the current one).
    void Process(const PointerInput& input);
    /// True while the pointer is down on (or over) an interface object.
    bool IsPointerOverGameObject(int pointerId) const;
    /// Pointers currently down.
    int pointerCount() const;

private:
    struct Pointer {
        int id = 0;
        bool down = false;
        Vec2 position{0, 0}, pressPosition{0, 0};
        std::vector<Ref<Object>> hovered;  // entered objects, innermost first
        Ref<Object> enter;                 // the hit object
        Ref<Object> press;                 // took the press (down or click handler)
        Ref<Object> drag;                  // the drag handler
        bool dragging = false;
        bool eligibleForClick = false;
        bool useDragThreshold = true;
    };
    Pointer* Find(int id);
    PointerEventData MakeData(const Pointer& p, Vec2 delta) const;
    void UpdateHover(Pointer& p, Object* hit, Vec2 delta);
    void HandleDown(Pointer& p, Vec2 pos);
    void HandleMove(Pointer& p, Vec2 pos);
    void HandleUp(Pointer& p, Vec2 pos, bool cancelled);
    void CancelAll();

    std::vector<std::unique_ptr<Pointer>> pointers_;  // stable while handlers run
    int processing_ = 0;
};

}  // namespace engine
