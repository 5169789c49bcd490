#pragma once
// ReflectionProbe: a cube map of the surroundings seen from its object, rendered on
// demand. Reflective materials (Material::reflectivity > 0) on the probe's object, its
// parent chain or its children use it; others reflect the sky. A probe never rendered
// reflects the sky too.

#include <cstdint>

#include "engine/core/component.h"

namespace engine {

class ReflectionProbe : public Cloneable<ReflectionProbe> {
public:
    /// Asks for a render in this frame's drawing pass. Returns the number of the render.
    int RenderProbe();
    bool renderPending() const { return pending_; }
    /// Renders carried out so far (0: reflects the sky).
    int renderCount() const { return renderCount_; }
    /// Texels per cube face; 0 follows the quality level.
    int resolution = 0;

    /// The renderer's side: takes the pending request.
    void MarkRendered() {
        pending_ = false;
        ++renderCount_;
    }
    std::uint64_t id() const { return id_; }

    ReflectionProbe();
    ReflectionProbe(const ReflectionProbe& other);
    void OnEnable() override;
    void OnDisable() override;

private:
    bool pending_ = false;
    int renderCount_ = 0;
    int requests_ = 0;
    std::uint64_t id_;
};

}  // namespace engine
