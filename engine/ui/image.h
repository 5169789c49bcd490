#pragma once
// Image: a sprite, or without one a procedural rounded rectangle, filling the element.
//
// Procedural shapes are what most of the interface is made of: `cornerRadius` in canvas
// units (clamped to half the short side, so a square with a large radius is a circle) and
// an optional soft drop shadow drawn behind the shape. With a sprite, `type` Sliced keeps
// the sprite's borders at their native size and stretches the middle (nine-slice).

#include <optional>

#include "engine/ui/graphic.h"
#include "engine/ui/ui_texture.h"

namespace engine {

struct UiShadow {
    Color color{0.10f, 0.12f, 0.20f, 0.18f};
    Vec2 offset{0, -6};     // canvas units
    float softness = 24;    // canvas units over which the shadow fades out
};

class Image : public Cloneable<Image, Graphic> {
public:
    enum class Type { Simple, Sliced };

    Type type = Type::Simple;
    /// Procedural shape only: corner radius in canvas units.
    float cornerRadius = 0;
    std::optional<UiShadow> shadow;

    const std::optional<Sprite>& sprite() const { return sprite_; }
    void SetSprite(const Sprite& s) { sprite_ = s; }
    void ClearSprite() { sprite_.reset(); }

    /// Resizes the element to the sprite's own size (pixelSize / pixelsPerUnit units),
    /// keeping its anchors. Nothing happens without a sprite.
    void SetNativeSize();

    void Paint(PaintContext& ctx) override;

private:
    std::optional<Sprite> sprite_;
};

}  // namespace engine
