#pragma once
// HandLayout: lays the thumb controls of a course out for the player's hand and chosen shot
// button size (ComfortSettings "leftHanded", "shotButtonSize").
//
// Right-handed (as built): the shot button with its strength slider at the bottom right,
// the rotate controls at the bottom left, the counters (and the scoreboard press area over
// them) at the top left, the pause and overview buttons at the top right. Left-handed
// mirrors all of them across the screen's vertical centre line; the two rotate controls
// trade places as well, so the left arrow stays on the left. The shot button grows or
// shrinks about its corner and the slider moves to stay just above it.
//
// Each element's layout as built is its base; Apply() derives every pass from the bases, so
// it can run any number of times. A layout pass that places these elements anew (for a new
// screen shape) runs inside PlaceAnew(), which hands it the elements at their right-handed,
// medium base, takes what it leaves as the new base and applies the settings on top. Runs
// again by itself whenever a comfort setting changes.

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class RectTransform;
}

class HandLayout : public engine::Component {
public:
    // [SECTION] scene values
    engine::Ref<engine::RectTransform> shotButton, strengthSlider;
    engine::Ref<engine::RectTransform> rotateLeft, rotateRight;
    /// Mirrored without a partner: the counters, the scoreboard press area, pause, overview.
    /// One that lies inside another of the list moves with it and is left alone itself.
    std::vector<engine::Ref<engine::RectTransform>> mirrored;

    void Awake() override;
    void OnDestroy() override;

    /// Lays the elements out for the current settings, from their bases.
    void Apply();
    /// Takes the elements' current geometry as their right-handed, medium base, then Apply().
    void Rebase();
    /// For a layout pass: puts every element back at its base (right-handed, medium), runs
    /// `place`, which may move any of them, and takes the result as the new base.
    void PlaceAnew(const std::function<void()>& place);

    bool LeftHandedApplied() const { return leftApplied_; }

private:
    struct Base {
        engine::Ref<engine::RectTransform> rect;
        engine::Vec2 anchorMin, anchorMax, pivot, anchoredPosition, scale;
    };
    static Base Capture(engine::RectTransform* rect);
    static void Restore(const Base& base, engine::RectTransform& into, bool mirror);
    bool InsideAnotherMirrored(const engine::RectTransform& rect) const;

    std::vector<Base> bases_;  // shot, slider, rotate left, rotate right, then `mirrored`
    bool captured_ = false;
    bool leftApplied_ = false;
    engine::Handler<> onChanged;
};
