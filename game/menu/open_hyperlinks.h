#pragma once
// OpenHyperlinks: makes the <link="ADDRESS"> parts of the label on its object clickable.
// A click opens the link under the pointer's current position through the application's
// safe address opening (http, https and mailto only); a click beside every link does nothing.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/pointer_events.h"

namespace engine {
class Label;
}

class OpenHyperlinks : public engine::Component, public engine::IPointerClickHandler {
public:
    void Awake() override;
    void OnPointerClick(engine::PointerEventData& e) override;

private:
    engine::Ref<engine::Label> label;
};
