#pragma once
// ScrollRect: a view whose content a finger drags, horizontally and/or vertically.
//
// While dragging, the content follows the finger; past its edge (Elastic) it follows less
// and less, like a rubber band. After the finger lifts, with `inertia` the content glides
// on with its velocity, which decays by `decelerationRate` per second (the fraction left
// after one second), and an overstretched content springs back in about `elasticity`
// seconds. Clamped never lets the content past its edges; Unrestricted has no edges.
// Movement is in canvas units and real time (it runs while the game is paused).
//
// The view is `viewport` (the object's own rectangle when not set); the content must be a
// descendant of it. Other components on the same object that handle drags (a paging
// carousel) receive the same drag events. Not cloned with its object.

#include "engine/core/ref.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_listeners.h"

namespace engine {

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;         // seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f; // velocity fraction left after one second

    /// Raised with the content's anchored position whenever this view moves it.
    Listeners<Vec2> onValueChanged;

    /// Canvas units per second.
    Vec2 velocity() const { return velocity_; }
    void SetVelocity(Vec2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = {0, 0}; }
    bool dragging() const { return dragging_; }

    void Update() override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

private:
    RectTransform* View() const;
    /// How far the content (moved by `delta`) must move back to sit inside the view.
    Vec2 CalculateOffset(Vec2 delta) const;
    void SetContentPosition(Vec2 p);
    float PixelsPerUnit() const;

    Vec2 velocity_{0, 0};
    bool dragging_ = false;
    Vec2 pointerStart_{0, 0};  // canvas units
    Vec2 contentStart_{0, 0};
    Vec2 prevPosition_{0, 0};
    bool hasPrev_ = false;
};

}  // namespace engine
