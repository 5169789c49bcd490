#pragma once
// LivePlacement: places an element every frame from the size of its canvas in canvas units,
// as the screen's shape and the player's text size leave it (a ScreenLayout runs only when
// the screen changes; the text size changes the units too). For the small canvases laid over
// the course's own, whose room depends on how large its display has grown.

#include <functional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class RectTransform;
}

class LivePlacement : public engine::Component {
public:
    // [SECTION] scene values
    engine::Ref<engine::RectTransform> target;
    std::function<void(engine::RectTransform&, engine::Vec2 units)> place;

    void Update() override;
};
