#pragma once
// A soft dark blob cast straight down from its object onto the first ground below, lying in
// that ground's slope: the contact shadow that keeps a ball from looking pasted on. It fades
// and widens as the ground falls away and goes when there is none within reach. Paired with
// a FollowShadowProjector that keeps its object on the ball.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
struct Material;
class MeshRenderer;
class Object;
}  // namespace engine

class GroundShadow : public engine::Component {
public:
    // [SECTION] scene values
    float lift = 0.05f;        // from the object down to where its caster touches the ground
    float radius = 0.08f;      // of the blob on the ground
    float opacity = 0.45f;     // at the centre, touching the ground
    float fadeHeight = 0.6f;   // above the ground at which the blob has faded out
    float onGround = 0.003f;   // the blob lies this far over the ground

    /// The blob's object, a child made at creation and placed in the world each frame.
    engine::Object* blob() const { return blob_; }
    /// Opacity shown now (0 when no ground is within reach).
    float shownOpacity() const { return shown_; }

    void Awake() override;
    void Update() override;

private:
    engine::Object* blob_ = nullptr;
    engine::MeshRenderer* renderer_ = nullptr;
    std::shared_ptr<engine::Material> material_;
    float shown_ = -1;
};
