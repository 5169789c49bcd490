#pragma once
// Fades a cover (a tunnel's roof) while the ball is under it or the camera sees the ball
// through it, so the ball and the aim line stay in sight; it comes back once the ball is
// out in the open. The material turns transparent only while it is faded.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class Object;
struct Material;
}  // namespace engine

/// The layer of a cover's colliders. The follow camera is not pulled in by them: the cover
/// fades instead, and the ball stays in sight from the camera's usual place.
inline constexpr const char* kCoverLayer = "Cover";

class CoverFade : public engine::Cloneable<CoverFade> {
public:
    struct Box {
        engine::Vec3 min{0, 0, 0}, max{0, 0, 0};  // world, axis-aligned
    };
    std::vector<Box> areas;                     // the space the cover spans, down to the floor
    std::shared_ptr<engine::Material> material; // the cover's own, its alpha is set here
    engine::Ref<engine::Object> ball;           // found by the Ball component when empty
    float fadedAlpha = 0.22f;
    float fadeSpeed = 4;                        // alpha per second, in unscaled time

    /// True when a ball at `ball` is under one of `areas` or hidden behind one from `eye`.
    static bool Hides(const std::vector<Box>& areas, const engine::Vec3& eye, const engine::Vec3& ball);
    float alpha() const { return alpha_; }

    void Update() override;

private:
    float alpha_ = 1;
    float searchedAt_ = -1e9f;  // unscaled time of the last look for the ball
};
