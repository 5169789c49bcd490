/*
 * Keeps the collision parameters of an object's colliders and passes changes on to the physics
 * world. Setters store the value and call ShapeChanged, which rebuilds the object's Bullet objects
 * only while the collider is registered. Enabling registers it, and the world then reads whatever
 * values are stored. Meshes add a cache of cooked collision data, keyed by world scale.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cassert>

#include "engine/core/object.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/world_impl.h"

namespace engine {

// [SECTION] Collider

void Collider::SetIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::SetMaterial(const PhysicsMaterial& material) {
    material_ = material;
    // Build copies friction and restitution into the Bullet object, so a new material needs a
    // rebuild to reach the solver.
    ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    Rigidbody* rb = gameObject().GetComponent<Rigidbody>();
    return rb && rb->enabled() ? rb : nullptr;
}

void Collider::OnEnable() {
    // With no world yet this does nothing; the PhysicsWorld constructor registers colliders that
    // are already enabled.
    if (auto* w = physics_detail::WorldImpl::Find()) w->Register(*this);
}

void Collider::OnDisable() {
    if (auto* w = physics_detail::WorldImpl::Find()) w->Unregister(*this);
}

// The world holds raw pointers to colliders, so this one must leave it. After an earlier
// OnDisable, Unregister returns at once.
void Collider::OnDestroy() { OnDisable(); }

void Collider::ShapeChanged() {
    if (!inWorld_) return;
    // Rebuilds the whole object, including any Rigidbody: Teardown saves its velocities and
    // CreateBody restores them.
    if (auto* w = physics_detail::WorldImpl::Find()) w->Rebuild(gameObject());
}

// [SECTION] primitives

void BoxCollider::SetCenter(const Vec3& c) {
    center_ = c;
    ShapeChanged();
}
void BoxCollider::SetSize(const Vec3& s) {
    size_ = s;
    ShapeChanged();
}

void SphereCollider::SetCenter(const Vec3& c) {
    center_ = c;
    ShapeChanged();
}
void SphereCollider::SetRadius(float r) {
    assert(r > 0 && "SphereCollider radius must be positive");
    radius_ = r;
    ShapeChanged();
}

void CapsuleCollider::SetCenter(const Vec3& c) {
    center_ = c;
    ShapeChanged();
}
void CapsuleCollider::SetRadius(float r) {
    assert(r > 0 && "CapsuleCollider radius must be positive");
    radius_ = r;
    ShapeChanged();
}
void CapsuleCollider::SetHeight(float h) {
    // Needs no check against the radius, as MakePrimitive clamps the middle part: height 0.8 with
    // radius 0.5 gives max(0, 0.8 - 1) = 0, a sphere.
    height_ = h;
    ShapeChanged();
}
void CapsuleCollider::SetDirection(int axis) {
    assert(axis >= 0 && axis <= 2 && "direction is 0 (x), 1 (y) or 2 (z)");
    direction_ = axis;
    ShapeChanged();
}

void CylinderCollider::SetCenter(const Vec3& c) {
    center_ = c;
    ShapeChanged();
}
void CylinderCollider::SetRadius(float r) {
    assert(r > 0 && "CylinderCollider radius must be positive");
    radius_ = r;
    ShapeChanged();
}
void CylinderCollider::SetHeight(float h) {
    assert(h > 0 && "CylinderCollider height must be positive");
    height_ = h;
    ShapeChanged();
}
void CylinderCollider::SetDirection(int axis) {
    assert(axis >= 0 && axis <= 2 && "direction is 0 (x), 1 (y) or 2 (z)");
    direction_ = axis;
    ShapeChanged();
}

// [SECTION] meshes and compounds

void TriangleMesh::AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
    // Read before the insert so indices point at the new corners: with 4 vertices present, the
    // triangles are (4, 5, 6) and (4, 6, 7).
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c, d});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void TriangleMesh::AddBox(const Vec3& center, const Vec3& size, const Quat& rotation) {
    const Vec3 h = size * 0.5f;
    auto p = [&](float x, float y, float z) { return center + rotation * Vec3(x * h.x, y * h.y, z * h.z); };
    // Each face listed so that cross(b - a, c - a) points out of the box.
    AddQuad(p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1));      // top (+y)
    // With half extents of 1, b - a = (2, 0, 0) and c - a = (2, 0, 2), whose cross is (0, -4, 0),
    // downwards.
    AddQuad(p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1));  // bottom (-y)
    AddQuad(p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1));      // +x
    AddQuad(p(-1, -1, -1), p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1));  // -x
    AddQuad(p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1));      // +z
    AddQuad(p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), p(1, -1, -1));  // -z
}

void MeshCollider::SetMesh(std::shared_ptr<const TriangleMesh> mesh) {
    mesh_ = std::move(mesh);
    // Must precede ShapeChanged: BuildShape compares only the scale, so it would reuse the old
    // mesh's data.
    cooked_.reset();
    ShapeChanged();
}

void MeshCollider::Cook() {
    if (!mesh_) return;
    const Vec3 scale = gameObject().transform().lossyScale();
    // BuildShape makes the same exact comparison, so data cooked here is reused only if the scale
    // is unchanged when the collider joins.
    if (cooked_ && cooked_->scale == scale) return;
    if (auto cooked = physics_detail::CookMesh(*mesh_, scale)) cooked_ = std::move(cooked);
}

void CompoundCollider::SetParts(std::vector<Part> parts) {
    parts_ = std::move(parts);
    ShapeChanged();
}

}  // namespace engine
