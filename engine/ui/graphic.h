#pragma once
// Graphic: the base of everything an interface element draws (Image, Label).
//
// A graphic fills its object's RectTransform. `color` is what the scene sets; controls
// tint it through a separate multiplier (so a button's pressed tint never overwrites the
// label colour the game chose). A graphic with `raycastTarget` is what pointers hit, even
// when fully transparent (an invisible touch area is an Image with alpha 0).

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {

class UISystem;

/// Everything a graphic needs to paint itself once.
struct PaintContext {
    DrawList& list;
    UISystem& ui;
    UiFrame frame;
    Rect screenRect;   // pixels
    float alpha = 1;   // opacity from groups and animations above (and on) the object
};

class Graphic : public Component {
public:
    Graphic() = default;
    Graphic(const Graphic& other)
        : Component(other), raycastTarget(other.raycastTarget), color_(other.color_) {}

    bool raycastTarget = true;

    const Color& color() const { return color_; }
    virtual void SetColor(const Color& c) { color_ = c; }
    float alpha() const { return color_.a; }
    void SetAlpha(float a) { SetColor(color_.WithAlpha(a)); }

    /// The control tint (multiplies `color`), eased over `seconds` of real time.
    void CrossFadeTint(const Color& target, float seconds, bool instant = false);
    const Color& tint() const { return tint_; }
    /// Where the tint is heading (equal to tint() once a fade is over).
    const Color& tintTarget() const { return tintTo_; }
    /// color × tint, with the group opacity folded in.
    Color FinalColor(float groupAlpha) const;

    virtual void Paint(PaintContext& ctx) = 0;
    void Update() override;

    RectTransform* rectTransform() const;

protected:
    Color color_{1, 1, 1, 1};

private:
    Color tint_{1, 1, 1, 1};
    Color tintFrom_{1, 1, 1, 1};
    Color tintTo_{1, 1, 1, 1};
    float tintDuration_ = 0;
    float tintElapsed_ = 0;
};

}  // namespace engine
