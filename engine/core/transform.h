#pragma once
// Transform: an object's placement (position, rotation, scale) relative to its parent.
//
// Every Object has exactly one, reached with obj.transform(). World values are computed
// from the parent chain on demand. Setting any value marks this transform and its
// descendants as changed (HasChanged), which the physics layer reads to notice teleports.

#include "engine/core/math.h"

namespace engine {

class Object;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(Object& owner) : owner_(&owner) {}

    Object& gameObject() const { return *owner_; }
    Transform* parent() const;

    // [SECTION] local placement
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return math::EulerAngles(localRotation_); }
    void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(math::Euler(e)); }

    // [SECTION] world placement
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 eulerAngles() const { return math::EulerAngles(rotation()); }
    void SetEulerAngles(const Vec3& e) { SetRotation(math::Euler(e)); }

    Vec3 forward() const { return math::Forward(rotation()); }
    Vec3 right() const { return math::Right(rotation()); }
    Vec3 up() const { return math::Up(rotation()); }

    Mat4 LocalToWorld() const;
    Mat4 WorldToLocal() const;
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(const Vec3& d) const { return math::Inverse(rotation()) * d; }

    // [SECTION] motion
    /// Moves along own axes (Space::Self) or world axes.
    void Translate(const Vec3& delta, Space space = Space::Self);
    /// Rotates by Euler angles (z, x, y order) about own axes (Self) or world axes.
    void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void Rotate(const Vec3& axis, float degrees, Space space = Space::Self);
    /// Orbits `degrees` about the world axis through `point`, turning with it.
    void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
    /// Turns so that forward points at `target`, with up as close to `worldUp` as it can be.
    void LookAt(const Vec3& target, const Vec3& worldUp = math::kUp);

    // [SECTION] change tracking
    bool hasChanged() const { return hasChanged_; }
    void SetHasChanged(bool changed) { hasChanged_ = changed; }

private:
    friend class Object;
    void MarkChanged();

    Object* owner_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    bool hasChanged_ = true;
};

}  // namespace engine
