#pragma once
// The look of the world around the scene: the sky gradient, hemisphere ambient light and
// distance fog. A scene builder sets these; colours are sRGB as written in the palettes.
// The fog takes the sky's colour in each direction, so distant things melt into the sky.

#include "engine/core/math.h"

namespace engine {

struct RenderSettings {
    static inline Color skyTop = Color::Hex(0x6FB8EC);      // straight up
    static inline Color skyHorizon = Color::Hex(0xE6F4FF);  // at the horizon
    static inline Color skyBelow = Color::Hex(0xC9DDEB);    // below the horizon (under the diorama)
    static inline Color ambientSky = Color::Hex(0xBFD9F2);  // light from above on up-facing surfaces
    static inline Color ambientGround = Color::Hex(0x8C8470);  // light bounced from below
    static inline float ambientIntensity = 0.55f;
    static inline bool fog = true;
    static inline float fogStart = 30.0f;  // world units from the camera
    static inline float fogEnd = 120.0f;

    static void Reset() {
        skyTop = Color::Hex(0x6FB8EC);
        skyHorizon = Color::Hex(0xE6F4FF);
        skyBelow = Color::Hex(0xC9DDEB);
        ambientSky = Color::Hex(0xBFD9F2);
        ambientGround = Color::Hex(0x8C8470);
        ambientIntensity = 0.55f;
        fog = true;
        fogStart = 30.0f;
        fogEnd = 120.0f;
    }
};

}  // namespace engine
