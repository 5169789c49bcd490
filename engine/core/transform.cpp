/*
 * Stores placement relative to the parent and derives world values by walking up the parents on
 * each call, with nothing cached. World setters convert to the parent's space and go through the
 * local setters, which mark the transform and its whole subtree as changed. The motion methods
 * build on both.
 */
#include "engine/core/transform.h"

#include "engine/core/object.h"

namespace engine {

Transform* Transform::parent() const {
    Object* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

void Transform::MarkChanged() {
    hasChanged_ = true;
    for (int i = 0; i < owner_->childCount(); ++i) owner_->GetChild(i)->transform().MarkChanged();
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    MarkChanged();
}

void Transform::SetLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    MarkChanged();
}

void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    MarkChanged();
}

Vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->TransformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
    const Transform* p = parent();
    return p ? glm::normalize(p->rotation() * localRotation_) : localRotation_;
}

Vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    // A per-axis product that ignores rotation, so under a rotated, unevenly scaled parent it can
    // differ from the scale in LocalToWorld().
    return p ? p->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const Vec3& p) {
    const Transform* par = parent();
    SetLocalPosition(par ? par->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quat& q) {
    const Transform* par = parent();
    // Undoes the parent's turn: with the parent at 30 degrees and a target of 90 about the same
    // axis, the local angle is 60.
    SetLocalRotation(par ? math::Inverse(par->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

Mat4 Transform::LocalToWorld() const {
    const Mat4 local = math::Compose(localPosition_, localRotation_, localScale_);
    const Transform* p = parent();
    return p ? p->LocalToWorld() * local : local;
}

Mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(LocalToWorld() * Vec4(p, 1.0f)); }

Vec3 Transform::InverseTransformPoint(const Vec3& p) const { return Vec3(WorldToLocal() * Vec4(p, 1.0f)); }

void Transform::Translate(const Vec3& delta, Space space) {
    // Self turns delta but does not scale it, so its length stays in world units.
    SetPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::Rotate(const Vec3& eulerDegrees, Space space) {
    const Quat e = math::Euler(eulerDegrees);
    // Multiplying on the right turns about own axes, on the left about world axes.
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * e);
    else
        SetRotation(e * rotation());
}

void Transform::Rotate(const Vec3& axis, float degrees, Space space) {
    const Quat r = math::AngleAxis(degrees, axis);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * r);
    else
        SetRotation(r * rotation());
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    const Quat r = math::AngleAxis(degrees, axis);
    const Vec3 offset = position() - point;
    // With point (1,0,0), position (3,0,0) and 180 degrees about y, the offset (2,0,0) becomes
    // (-2,0,0) and the new position is (-1,0,0).
    SetPosition(point + r * offset);
    SetRotation(r * rotation());
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
    const Vec3 d = target - position();
    // A target at the transform's own position gives no direction, so the rotation is kept.
    if (glm::length(d) < 1e-9f) return;
    SetRotation(math::LookRotation(d, worldUp));
}

}  // namespace engine
