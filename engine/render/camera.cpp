/*
 * Turns a camera's placement and lens settings into matrices and pixel positions, and picks the
 * camera to draw from. Enabling and disabling a camera keeps the registry that this pick walks
 * afresh on each call. World points pass through the view matrix, then a projection that may widen
 * on narrow screens.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/render/registry.h"
#include "engine/render/screen.h"

namespace engine {
namespace {
constexpr float kWidestFieldOfView = 100.0f;  // degrees: wider looks bent at the edges
}  // namespace

void Camera::SetClipPlanes(float nearPlane, float farPlane) {
    // Negated comparisons refuse a NaN as well; the old planes then stay in force.
    if (!(nearPlane > 0) || !(farPlane > nearPlane)) {
        Log::Error("Render: camera clip planes need 0 < near < far");
        return;
    }
    near_ = nearPlane;
    far_ = farPlane;
}

Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : Registry<Camera>::all()) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->gameObject().CompareTag("MainCamera")) return c;
        // Only a fallback: a tagged camera may still come later in the walk.
        if (!first) first = c;
    }
    return first;
}

Mat4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    const Mat4 world = math::Compose(t.position(), t.rotation(), Vec3(1));
    return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(world);
}

Mat4 Camera::ProjectionMatrix() const {
    return ProjectionMatrix(static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()));
}

float Camera::EffectiveFieldOfView(float aspect) const {
    if (narrowScreenAspect <= 0 || aspect <= 0 || aspect >= narrowScreenAspect) return fieldOfView_;
    // Half the lost width (in log terms) comes back: the full width would need a fish-eye
    // view on a tall phone, none would show a slit of the world.
    const float widen = std::sqrt(narrowScreenAspect / aspect);
    // The picture's extent grows with the tangent, not the angle. For 60 degrees,
    // narrowScreenAspect 1 and aspect 0.25, widen is 2 and the result about 98.2; at aspect 0.16
    // it would be about 110.6, so the cap gives 100.
    const float half = std::atan(std::tan(fieldOfView_ * 0.5f * math::kDeg2Rad) * widen);
    return std::min(2 * half * math::kRad2Deg, kWidestFieldOfView);
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    return glm::perspective(EffectiveFieldOfView(aspect) * math::kDeg2Rad, aspect, near_, far_);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Vec4 clip = ProjectionMatrix() * ViewMatrix() * Vec4(world, 1);
    const float depth = glm::dot(world - transform().position(), transform().forward());
    // Avoids dividing by a w near zero, level with the eye. Behind the camera w is negative and
    // mirrors x and y, so check the sign of z.
    if (std::abs(clip.w) < 1e-9f) return {0, 0, depth};
    const Vec3 ndc = Vec3(clip) / clip.w;
    return {(ndc.x + 1) * 0.5f * static_cast<float>(Screen::width()), (ndc.y + 1) * 0.5f * static_cast<float>(Screen::height()),
            depth};
}

void Camera::OnEnable() { Registry<Camera>::Add(this); }
void Camera::OnDisable() { Registry<Camera>::Remove(this); }

}  // namespace engine
