#pragma once
// Colliders: the shapes objects collide with. A collider is static unless its object also
// carries an enabled Rigidbody, which then takes this collider as its shape.
//
// Rules:
// - Shapes are in the object's local space and scaled by its world scale (lossyScale) when
//   the collider is built; a changed scale rebuilds it at the next physics step.
// - A disabled collider (or one on an inactive object) is out of the world: it neither
//   collides, nor reports, nor is hit by rays. Disabling it inside a trigger raises no
//   exit; enabling it again over a body raises an enter at the next step.
// - Trigger colliders report OnTriggerEnter/Exit and never push anything. Triggers and
//   contacts are reported only where a Rigidbody takes part (static-static pairs never are).
// - A Rigidbody uses the first enabled collider on its own object; further colliders on that
//   object are ignored with a warning (use a CompoundCollider for several shapes). Colliders
//   on child objects are separate static colliders that follow their transforms.
// - MeshCollider is static (or kinematic): Bullet cannot simulate a dynamic triangle mesh.
//
// Installing: the colliders register with the PhysicsWorld system when enabled, so add the
// system (engine.AddSystem<PhysicsWorld>()) before building scenes.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_types.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;
namespace physics_detail {
class WorldImpl;
struct CookedMesh;
}

class Collider : public Component {
public:
    enum class Kind { Box, Sphere, Capsule, Cylinder, Mesh, Compound };
    virtual Kind kind() const = 0;

    /// Default false.
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    /// Default PhysicsMaterial{}.
    const PhysicsMaterial& material() const { return material_; }
    void SetMaterial(const PhysicsMaterial& material);
    /// The enabled Rigidbody on this collider's object, or null.
    Rigidbody* attachedRigidbody() const;
    /// Whether the collider is in the physics world now.
    bool IsInWorld() const { return inWorld_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Collider() = default;
    Collider(const Collider& other) : Component(other), isTrigger_(other.isTrigger_), material_(other.material_) {}
    /// Subclasses call this when a shape parameter changes.
    void ShapeChanged();

private:
    friend class physics_detail::WorldImpl;
    bool isTrigger_ = false;
    PhysicsMaterial material_;
    bool inWorld_ = false;
    std::uint32_t physicsId_ = 0;  // stable key for contact and trigger pairs
};

/// Axis-aligned box in local space. `size` is the full edge lengths (default 1, 1, 1).
class BoxCollider : public Cloneable<BoxCollider, Collider> {
public:
    Kind kind() const override { return Kind::Box; }
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& c);
    const Vec3& size() const { return size_; }
    void SetSize(const Vec3& s);

private:
    Vec3 center_{0.0f};
    Vec3 size_{1.0f};
};

/// Sphere; radius default 0.5. Under non-uniform scale the largest axis scales the radius.
class SphereCollider : public Cloneable<SphereCollider, Collider> {
public:
    Kind kind() const override { return Kind::Sphere; }
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& c);
    float radius() const { return radius_; }
    void SetRadius(float r);

private:
    Vec3 center_{0.0f};
    float radius_ = 0.5f;
};

/// Capsule along local axis `direction` (0 = x, 1 = y, 2 = z; default y). `height` is the
/// full length including both caps (default 2), never less than 2 * radius (default 0.5).
class CapsuleCollider : public Cloneable<CapsuleCollider, Collider> {
public:
    Kind kind() const override { return Kind::Capsule; }
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& c);
    float radius() const { return radius_; }
    void SetRadius(float r);
    float height() const { return height_; }
    void SetHeight(float h);
    int direction() const { return direction_; }
    void SetDirection(int axis);

private:
    Vec3 center_{0.0f};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

/// Cylinder along local axis `direction` (0 = x, 1 = y, 2 = z; default y); full `height`
/// (default 1) and `radius` (default 0.5).
class CylinderCollider : public Cloneable<CylinderCollider, Collider> {
public:
    Kind kind() const override { return Kind::Cylinder; }
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& c);
    float radius() const { return radius_; }
    void SetRadius(float r);
    float height() const { return height_; }
    void SetHeight(float h);
    int direction() const { return direction_; }
    void SetDirection(int axis);

private:
    Vec3 center_{0.0f};
    float radius_ = 0.5f;
    float height_ = 1.0f;
    int direction_ = 1;
};

/// Triangles in local space. The front of triangle (a, b, c) faces cross(b - a, c - a);
/// rays hit front faces only, contacts work from both sides.
struct TriangleMesh {
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> indices;  ///< three per triangle

    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    /// Adds a quad a-b-c-d (in order around its edge) as two triangles facing cross(b-a, c-a).
    void AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d);
    /// Adds the six faces of a box, facing outwards. Boxes that share a face plane (floor
    /// tiles side by side) make a seamless surface once the mesh is built.
    void AddBox(const Vec3& center, const Vec3& size, const Quat& rotation = Quat(1, 0, 0, 0));
};

/// A static triangle mesh: floors, slopes and walls of a track. Neighbouring triangles of
/// one mesh share their edges for contacts, so a ball rolls across the seams between them
/// without hopping or veering: merge a track's floor into one MeshCollider rather than
/// one collider per tile. Building the collision data costs O(n log n) in triangles; it is
/// built once and kept for the mesh and the object's scale it was built for, so disabling
/// and enabling the collider again (a course's tracks take turns) costs next to nothing.
class MeshCollider : public Cloneable<MeshCollider, Collider> {
public:
    Kind kind() const override { return Kind::Mesh; }
    /// The mesh is shared, never modified; replacing it rebuilds the collider.
    const std::shared_ptr<const TriangleMesh>& mesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<const TriangleMesh> mesh);
    void SetMesh(TriangleMesh mesh) { SetMesh(std::make_shared<const TriangleMesh>(std::move(mesh))); }
    /// Builds the collision data now, for the object's present scale, instead of when the
    /// collider joins the world. A scene built over several frames cooks its meshes in its
    /// steps, so the frame that wakes the whole scene does not build them all at once.
    /// A mesh that cannot collide (no triangles, an index past its vertices) is left for the
    /// world to report when the collider joins.
    void Cook();
    /// Whether collision data for the present mesh is kept (for the scale it was built at).
    bool IsCooked() const { return cooked_ != nullptr; }

private:
    friend class physics_detail::WorldImpl;
    std::shared_ptr<const TriangleMesh> mesh_;
    std::shared_ptr<physics_detail::CookedMesh> cooked_;
};

/// Several primitive shapes that collide as one (a windmill's blades, an L-shaped block).
/// Contacts and triggers report the CompoundCollider as a whole.
class CompoundCollider : public Cloneable<CompoundCollider, Collider> {
public:
    struct Part {
        Kind kind = Kind::Box;  ///< Box, Sphere, Capsule or Cylinder
        Vec3 center{0.0f};
        Quat rotation{1, 0, 0, 0};
        Vec3 size{1.0f};        ///< Box: full edge lengths
        float radius = 0.5f;    ///< Sphere, Capsule, Cylinder
        float height = 1.0f;    ///< Capsule (with caps), Cylinder: along the part's local y
    };
    Kind kind() const override { return Kind::Compound; }
    const std::vector<Part>& parts() const { return parts_; }
    void SetParts(std::vector<Part> parts);

private:
    std::vector<Part> parts_;
};

}  // namespace engine
