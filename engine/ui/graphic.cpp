/*
 * Eases a graphic's tint towards a target and multiplies it into the set colour. CrossFadeTint
 * records the start, goal and duration, Update advances tint_ on unscaled time, and FinalColor
 * uses the tint as it stands.
 */
#include "engine/ui/graphic.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/time.h"

namespace engine {

void Graphic::CrossFadeTint(const Color& target, float seconds, bool instant) {
    if (instant || seconds <= 0) {
        tint_ = tintFrom_ = tintTo_ = target;
        tintDuration_ = tintElapsed_ = 0;
        return;
    }
    // Repeating the same target must not restart the clock, or a fade requested every frame would
    // never finish.
    if (target == tintTo_) return;  // already there or on its way
    // Starting from the current tint lets an interrupted fade turn without a jump.
    tintFrom_ = tint_;
    tintTo_ = target;
    tintDuration_ = seconds;
    tintElapsed_ = 0;
}

Color Graphic::FinalColor(float groupAlpha) const {
    return {color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a * groupAlpha};
}

void Graphic::Update() {
    if (tintElapsed_ >= tintDuration_) return;
    tintElapsed_ = std::min(tintElapsed_ + Time::unscaledDeltaTime, tintDuration_);
    const float t = tintDuration_ > 0 ? tintElapsed_ / tintDuration_ : 1.0f;
    tint_ = {math::LerpUnclamped(tintFrom_.r, tintTo_.r, t), math::LerpUnclamped(tintFrom_.g, tintTo_.g, t),
             math::LerpUnclamped(tintFrom_.b, tintTo_.b, t), math::LerpUnclamped(tintFrom_.a, tintTo_.a, t)};
}

}  // namespace engine

namespace engine {
RectTransform* Graphic::rectTransform() const { return gameObject().GetComponent<RectTransform>(); }
}  // namespace engine
