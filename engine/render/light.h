#pragma once
// Light: the sun, a directional light shining along its object's forward axis. The first
// enabled light lights the scene; further lights are ignored.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Light : public Cloneable<Light> {
public:
    Color color{1.0f, 0.97f, 0.9f, 1};  // sRGB
    float intensity = 1.0f;
    bool shadows = true;                // casts the soft shadow map (when the quality level has shadows)
    float shadowStrength = 0.75f;       // 0: shadows invisible .. 1: only ambient light in shadow
    float shadowDistance = 60.0f;       // world units from the camera that the shadow map covers

    /// The light that lights the scene, or null.
    static Light* sun();
    /// Unit direction the light travels (its object's forward).
    Vec3 direction() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
