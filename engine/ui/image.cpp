/*
 * Paints a sprite as a plain quad or nine-slice, or without one a rectangle with optional rounded
 * corners and shadow. Sizes given in canvas units become pixels through the frame's scale.
 */
#include "engine/ui/image.h"

#include "engine/core/object.h"

namespace engine {

void Image::SetNativeSize() {
    if (!sprite_) return;
    RectTransform* rt = rectTransform();
    if (!rt) return;
    const float ppu = sprite_->pixelsPerUnit > 0 ? sprite_->pixelsPerUnit : 1.0f;
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, sprite_->pixelSize.x / ppu);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, sprite_->pixelSize.y / ppu);
}

void Image::Paint(PaintContext& ctx) {
    const Color c = FinalColor(ctx.alpha);
    const Rect& r = ctx.screenRect;
    const float unit = ctx.frame.scale.x;  // pixels per canvas unit here
    if (!sprite_) {
        if (shadow) {
            // The shadow is added before the shape so that it lies behind. Its opacity follows the
            // group and the tint, but not the image's own colour alpha.
            const UiShadow& s = *shadow;
            Rect sr = r;
            sr.x += s.offset.x * unit;
            sr.y += s.offset.y * ctx.frame.scale.y;
            ctx.list.AddSoftShadow(sr, cornerRadius * unit, s.color.WithAlpha(s.color.a * ctx.alpha * tint().a),
                                   s.softness * unit);
        }
        if (cornerRadius > 0)
            ctx.list.AddRoundedRect(r, cornerRadius * unit, c);
        else
            ctx.list.AddRect(r, c);
        return;
    }
    const Sprite& sp = *sprite_;
    if (type == Type::Sliced && (sp.border.x > 0 || sp.border.y > 0 || sp.border.z > 0 || sp.border.w > 0)) {
        const float ppu = sp.pixelsPerUnit > 0 ? sp.pixelsPerUnit : 1.0f;
        // Borders are in sprite pixels and are needed both on screen and in texture coordinates. A
        // 16 pixel border at 2 pixels per unit and a scale of 3 covers 24 screen pixels; on a 64
        // pixel sprite spanning 0.25 of the texture it takes 0.0625.
        const Vec2 uvPerPixel = (sp.uv1 - sp.uv0) / sp.pixelSize;
        const Vec4 screenBorder = sp.border * (unit / ppu);
        const Vec4 uvBorder{sp.border.x * uvPerPixel.x, sp.border.y * uvPerPixel.y, sp.border.z * uvPerPixel.x,
                            sp.border.w * uvPerPixel.y};
        ctx.list.AddNineSlice(r, screenBorder, sp.uv0, sp.uv1, uvBorder, c, sp.texture);
    } else {
        ctx.list.AddQuad(r, sp.uv0, sp.uv1, c, sp.texture);
    }
}

}  // namespace engine
