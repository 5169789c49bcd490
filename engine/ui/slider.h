#pragma once
// Slider: a value between a minimum and a maximum, shown by a fill and a handle and set by
// pressing or dragging anywhere on it. Pressing on the handle keeps the grip where the
// finger took it (the handle does not jump under the finger).
//
// The fill is stretched from the start to the value (its anchors along the slider's axis
// are rewritten); the handle's anchors are set to the value. The value is clamped to
// [minValue, maxValue] and rounded when `wholeNumbers`. onValueChanged is raised on every
// change of the value, from a pointer or from code (SetValue); SetValueWithoutNotify is
// silent. onPointerDown/onPointerUp are raised on every press and release on the slider.
// Not cloned with its object (its fill and handle are references into its own children).

#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_listeners.h"

namespace engine {

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    bool wholeNumbers = false;

    Listeners<float> onValueChanged;
    Listeners<> onPointerDown;
    Listeners<> onPointerUp;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    float value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    /// Position of the value between minimum and maximum, 0..1 (0 when they are equal).
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    /// The value a pointer at this screen position would set (ignoring any grip offset).
    float ValueAtScreenPosition(Vec2 screen) const;

    void Awake() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    Rect TrackRect() const;  // screen pixels the value maps onto
    int axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }
    bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
    float NormalizedAt(Vec2 screen) const;

    float min_ = 0, max_ = 1, value_ = 0;
    float gripOffset_ = 0;  // pixels between the finger and the handle's centre
};

}  // namespace engine
