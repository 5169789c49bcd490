/*
 * Lists lights in a registry while they are enabled and takes the first active one as the sun, or
 * null when there is none.
 */
#include "engine/render/light.h"

#include "engine/core/object.h"
#include "engine/render/registry.h"

namespace engine {

Light* Light::sun() {
    for (Light* l : Registry<Light>::all())
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

Vec3 Light::direction() const { return glm::normalize(transform().forward()); }

void Light::OnEnable() { Registry<Light>::Add(this); }
void Light::OnDisable() { Registry<Light>::Remove(this); }

}  // namespace engine
