#pragma once
// InterfaceTextScale: makes a root canvas's interface larger by the player's text size
// (ComfortSettings "textScale": 100, 125 or 150 %), text and the elements holding it alike,
// so text never outgrows its box. Corner-anchored controls stay in their corners and grow
// towards the middle, as far as those listed in `apart` neither overlap nor leave the screen
// (on a narrow phone the canvas grows less than asked, never less than 100 %). Each panel listed in `mustFit` (the centred cards: scoreboard, pause
// menu) grows only as far as it stays wholly on screen (its own scale is held back about its
// pivot), and never gets smaller than at 100 % (unless it would cover one of `keepClearOf`).
//
// The canvas grows by dividing its scaler's reference resolution by the scale; the setting
// and the screen's size are checked every frame, so it follows a setting changed in the
// pause menu and a phone turned between portrait and landscape, and a layout pass that moves
// elements needs to know nothing of it.

#include <initializer_list>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {
class CanvasScaler;
class Object;
class RectTransform;
}  // namespace engine

class InterfaceTextScale : public engine::Component {
public:
    // [SECTION] scene values
    std::vector<engine::Ref<engine::RectTransform>> mustFit;
    /// Controls that must keep clear of each other and of the screen's edges.
    std::vector<engine::Ref<engine::RectTransform>> apart;
    /// Controls a card in `mustFit` must not cover while both are shown (the Next button under
    /// the scoreboard). To keep clear of one a card may end up a little smaller than at 100 %:
    /// covered, it could not be read at all.
    std::vector<engine::Ref<engine::RectTransform>> keepClearOf;
    float margin = 0.96f;  // fraction of the screen a capped panel may fill

    void Awake() override;
    void Update() override;

    /// The canvas's scale in use now (1 at 100 %).
    float Applied() const { return applied_; }

private:
    bool ControlsClear() const;
    void SetCanvasScale(engine::CanvasScaler& scaler, float s);
    float FitAboutPivot(const engine::Rect& full, engine::Vec2 pivot, engine::Vec2 screen) const;
    float ClearOfControls(const engine::Rect& full, engine::Vec2 pivot) const;

    engine::Vec2 baseReference_{1920, 1080};
    std::vector<engine::Vec3> baseScales_;  // of `mustFit`, as built
    float applied_ = 1;
    float lastWanted_ = -1;
    float lastScale_ = 1;
    engine::Vec2 lastScreen_{-1, -1};
    std::vector<engine::Vec3> setScales_;  // the cards' scales as this component last set them
    std::vector<engine::Rect> lastApartAt1_;  // where `apart` lay at 100 %: a change re-fits
};

/// Makes a canvas laid over the course's own (a notice, the practice bar, the replay's
/// buttons) grow with the player's text size as the course's does, each of `cards` held back
/// to stay on screen.
InterfaceTextScale* ScaleWithText(engine::Object* canvas, std::initializer_list<engine::Object*> cards);
