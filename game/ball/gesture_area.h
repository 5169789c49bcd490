#pragma once
// GestureArea: the screen region behind the other controls. Dragging turns the follow
// camera (each axis engages once it strays past the threshold from the press point); a
// double tap toggles its zoom.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/pointer_events.h"

class Follow;

class GestureArea : public engine::Component,
                    public engine::IDragHandler,
                    public engine::IEndDragHandler,
                    public engine::IPointerClickHandler {
public:
    engine::Ref<Follow> cameraPivot;
    float dragThreshold = 10;     // points (pixels at density 1), per axis
    float doubleClickTime = 0.3f; // seconds, delay of the single-tap hook

    void Start() override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    void OnPointerClick(engine::PointerEventData& e) override;
    const engine::InvokeTable* Invokables() const override;

    static constexpr std::string_view kSingleClick = "SingleClick";

private:
    void SingleClick() {}  // hook for a single-tap action; none is wanted yet

    bool draggingX = false;
    bool draggingY = false;
};
