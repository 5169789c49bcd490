#pragma once
// Pointer input into the interface and the handler interfaces that components implement.
//
// A component on an interface object receives an event by deriving from the matching
// handler interface. The event system sends each event to the first object, from the one
// under the pointer up through its parents, that has an enabled component implementing
// the interface, and then to every such component on that object (so a scroll view and a
// carousel on the same object both see the same drags).
//
// Per pointer (a finger, or the mouse acting as one), in this order:
//   down:   enter (the hit object first, then its parents as they are newly entered), press
//   move:   leave/enter as the element under the pointer changes; once the pointer has
//           moved `pixelDragThreshold` pixels from where it was pressed: drag begin on the
//           drag handler (a press held by another object is released then, without a
//           click), and drag on every move from then on
//   up:     release to the pressed object, click when released over it, drag end, then
//           leave: a lifted finger hovers over nothing
// Positions are screen pixels, bottom-left origin, y up.

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class Object;

/// One raw pointer change, as the input module (or a test) hands it over.
struct PointerInput {
    enum class Phase { Down, Move, Up, Cancel };
    int pointerId = 0;
    Vec2 position{0, 0};  // pixels, bottom-left origin
    Phase phase = Phase::Down;

    static PointerInput Down(int id, Vec2 p) { return {id, p, Phase::Down}; }
    static PointerInput Move(int id, Vec2 p) { return {id, p, Phase::Move}; }
    static PointerInput Up(int id, Vec2 p) { return {id, p, Phase::Up}; }
    /// The system took the pointer away (a gesture of the OS): release and leave, no click.
    static PointerInput Cancel(int id, Vec2 p) { return {id, p, Phase::Cancel}; }
};

/// What a handler is told. Valid only during the call.
struct PointerEventData {
    int pointerId = 0;
    Vec2 position{0, 0};       // now
    Vec2 pressPosition{0, 0};  // where this pointer went down
    Vec2 delta{0, 0};          // since the previous event of this pointer
    bool dragging = false;
    /// A potential-drag handler may clear it so the drag begins at the first movement
    /// (sliders do, so the handle follows the finger at once).
    bool useDragThreshold = true;
    Object* pointerEnter = nullptr;  // object under the pointer (the hit), or null
    Object* pointerPress = nullptr;  // object that took the press, or null
};

// Handler interfaces. Protected destructors: nobody deletes a component through these.
struct IPointerEnterHandler {
    virtual void OnPointerEnter(PointerEventData& e) = 0;
protected:
    ~IPointerEnterHandler() = default;
};
struct IPointerExitHandler {
    virtual void OnPointerExit(PointerEventData& e) = 0;
protected:
    ~IPointerExitHandler() = default;
};
struct IPointerDownHandler {
    virtual void OnPointerDown(PointerEventData& e) = 0;
protected:
    ~IPointerDownHandler() = default;
};
struct IPointerUpHandler {
    virtual void OnPointerUp(PointerEventData& e) = 0;
protected:
    ~IPointerUpHandler() = default;
};
struct IPointerClickHandler {
    virtual void OnPointerClick(PointerEventData& e) = 0;
protected:
    ~IPointerClickHandler() = default;
};
struct IInitializePotentialDragHandler {
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
protected:
    ~IInitializePotentialDragHandler() = default;
};
struct IBeginDragHandler {
    virtual void OnBeginDrag(PointerEventData& e) = 0;
protected:
    ~IBeginDragHandler() = default;
};
struct IDragHandler {
    virtual void OnDrag(PointerEventData& e) = 0;
protected:
    ~IDragHandler() = default;
};
struct IEndDragHandler {
    virtual void OnEndDrag(PointerEventData& e) = 0;
protected:
    ~IEndDragHandler() = default;
};

}  // namespace engine
