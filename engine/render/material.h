#pragma once
// Material: how a surface takes the light. Shared between renderers through shared_ptr.
// Colours are sRGB; the renderer lights in linear space.

#include <memory>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

struct Material {
    Color color{1, 1, 1, 1};           // multiplies texture and vertex colours
    std::shared_ptr<Texture> texture;  // optional, sampled with the mesh's uv
    bool vertexColors = true;          // multiply by the mesh's vertex colours
    float specular = 0.12f;            // strength of the sun's highlight, 0..1
    float smoothness = 0.35f;          // 0 broad highlight .. 1 tight highlight
    float reflectivity = 0.0f;         // 0..1: mix in the reflection probe (or the sky)
    bool unlit = false;                // colour as is: no sun, ambient or shadow
    bool transparent = false;          // alpha-blended, drawn after opaque things, no depth write
    bool doubleSided = false;
    /// Left out in a screen-door pattern where it comes between the camera and the
    /// camera's see-through target (a prop that would hide what the view follows).
    bool seeThrough = false;
    /// The width of something thin (a pole, a wire), in its mesh's units. When set, it is drawn
    /// at least one of the view's pixels wide however far away it stands, or however small
    /// the view is drawn, so it neither breaks up nor vanishes.
    float thinWidth = 0.0f;

    static std::shared_ptr<Material> Make(Color color) {
        auto m = std::make_shared<Material>();
        m->color = color;
        return m;
    }
};

}  // namespace engine
