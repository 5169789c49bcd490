#pragma once
// Internal to engine/physics: the Bullet side of the physics world. Only this module's .cpp
// files include it; no public header may.

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigid_body.h"

namespace engine {
class Object;
class Transform;
class PhysicsWorld;
}  // namespace engine

namespace engine::physics_detail {

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat FromBt(const btQuaternion& q) { return math::MakeQuat(q.x(), q.y(), q.z(), q.w()); }

struct BodyRec;
struct ObjectEntry;

/// A triangle mesh's collision data at one scale: the scaled copy Bullet reads, its bounding
/// volume tree and the edge data that smooths contacts over shared edges. Immutable once
/// built, so every collision object made from the collider can share it.
struct CookedMesh {
    Vec3 scale{1.0f};
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    std::unique_ptr<btTriangleInfoMap> infoMap;
};

/// Null when the mesh cannot collide: no triangles, or an index past its vertices.
std::shared_ptr<CookedMesh> CookMesh(const TriangleMesh& mesh, const Vec3& scale);

/// The Bullet side of one enabled collider.
struct ColliderRec {
    Collider* collider = nullptr;
    ObjectEntry* entry = nullptr;
    BodyRec* body = nullptr;  // the body this collider shapes; null for a static collider
    std::shared_ptr<btCollisionShape> shape;  // a mesh's points into its cooked data
    std::vector<std::unique_ptr<btCollisionShape>> parts;  // children of a compound
    std::unique_ptr<btCollisionObject> staticObject;
    btCollisionObject* object = nullptr;  // staticObject, or the body's btRigidBody
    btTransform offset = btTransform::getIdentity();  // shape frame in the object's frame
    Vec3 builtScale{1.0f};
    float innerRadius = 0.0f;  // radius of the largest ball that fits inside (for CCD)
};

/// The Bullet side of one enabled Rigidbody.
struct BodyRec {
    Rigidbody* rb = nullptr;
    ObjectEntry* entry = nullptr;
    ColliderRec* collider = nullptr;  // the shape, or null
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btEmptyShape> emptyShape;
    btTransform offset = btTransform::getIdentity();
    Vec3 builtScale{1.0f};
    Vec3 preStepVelocity{0.0f};
    bool awakeAtStepStart = false;
    bool movedKinematic = false;
    // What held the body up in the last step (see WorldImpl::NotePerchedBodies).
    btVector3 edgePush{0, 0, 0};
    bool onFace = false;
    bool perched = false;  // held up by outer edges alone, off balance: not at rest
};

/// Everything physical on one object.
struct ObjectEntry {
    Object* object = nullptr;
    std::vector<Collider*> colliders;  // enabled ones, registration order
    Rigidbody* rb = nullptr;
    std::vector<std::unique_ptr<ColliderRec>> recs;
    std::unique_ptr<BodyRec> body;
};

class WorldImpl {
public:
    WorldImpl();
    ~WorldImpl();
    WorldImpl(const WorldImpl&) = delete;
    WorldImpl& operator=(const WorldImpl&) = delete;

    static WorldImpl* Find();  // of the current engine, or null

    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(Rigidbody& rb);
    void Unregister(Rigidbody& rb);
    void Rebuild(Object& object);

    void Step(float dt);
    bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance,
                 std::uint32_t layerMask,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Rigidbody operations on a body in the world.
    void SleepBody(BodyRec& b);
    void WakeBody(BodyRec& b);

    Vec3 gravity() const { return gravity_; }
    void SetGravity(const Vec3& g);
    bool queriesHitTriggers = true;
    std::uint64_t steps = 0;

private:
    struct PairRefs {
        Ref<Collider> a, b;  // lower physicsId first
    };
    struct PairNow;

    ObjectEntry& EntryFor(Object& object);
    void DropEntryIfEmpty(Object& object);
    void Teardown(ObjectEntry& e);
    void Build(ObjectEntry& e);
    std::unique_ptr<ColliderRec> BuildShape(Collider& c, const Vec3& scale);
    void CreateBody(ObjectEntry& e, ColliderRec* shapeRec);
    void ForgetPairs(std::uint32_t colliderId);
    void RefreshLists();
    void SyncScaleChanges();
    void SyncBody(BodyRec& b, float dt);
    void FinishBody(BodyRec& b, float dt);
    void SyncQueryPoses();
    // The two colliders a manifold with contacts joins; false for an empty one or a body touching itself.
    static bool ManifoldColliders(const btPersistentManifold* m, ColliderRec*& r0, ColliderRec*& r1);
    void ResistRolling();
    void NotePerchedBodies();
    void GatherAndRaise();

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    std::unordered_map<Object*, std::unique_ptr<ObjectEntry>> entries_;
    std::vector<ObjectEntry*> order_;  // entries in creation order, for a stable sync order
    std::vector<ColliderRec*> statics_;
    std::vector<BodyRec*> bodies_;
    bool listsDirty_ = true;

    std::unordered_map<std::uint64_t, PairRefs> triggerPairs_;  // overlapping after the last step
    std::unordered_map<std::uint64_t, PairRefs> contactPairs_;  // touching after the last step

    Vec3 gravity_{0.0f, -9.81f, 0.0f};
};

}  // namespace engine::physics_detail
