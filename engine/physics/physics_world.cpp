#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <optional>
#include <cassert>
#include <cmath>
#include <functional>

#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/physics/world_impl.h"

namespace engine {
namespace physics_detail {
namespace {

// A contact counts as touching once the shapes are within this distance (0.5 mm), or
// whenever the solver pushed on it; it stops touching when Bullet drops the point.
constexpr btScalar kTouchSlop = 0.0005f;
// Margin of cylinders: small against a 0.05 ball, big enough for GJK to stay robust.
// Bullet keeps the outer size, so edges are rounded by at most this much. Boxes get none:
// rounded edges would leave a groove at every seam between floor tiles that a rolling ball
// dips into and hops out of; Bullet's sphere-box and box-box tests are exact without one.
constexpr btScalar kConvexMargin = 0.004f;
// Margin of triangle meshes: widens the search for triangles near a body. Spheres ignore it;
// other shapes rest this much above a mesh.
constexpr btScalar kMeshMargin = 0.001f;
// Swept-contact tolerance of CCD (Bullet's default of 0.04 is sized for metre-big bodies).
constexpr btScalar kAllowedCcdPenetration = 0.005f;
constexpr float kMaxRayLength = 10000.0f;
// Our mark on a contact point (Bullet's own flags use the low bits): a sphere perched on an
// outer edge of a mesh, see MarkSphereOnOuterEdge.
constexpr int kOnOuterEdgeFlag = 1 << 16;

std::uint32_t gNextColliderId = 0;

// Internal edges of one triangle mesh would otherwise give contact normals that point
// along the floor at every seam, which makes a rolling ball hop or veer. Bullet hands the
// mesh as the second object of each contact it adds for a convex against a mesh.
//
// The adjustment turns the normal but leaves the point where the edge was hit, off the
// line through a sphere's centre: the spin of a rolling ball then reads as a push into the
// floor and the solver kicks the ball up. For spheres the point is put back under the
// centre along the adjusted normal, which is where a sphere touches a plane.
void ReprojectSphereOnMesh(btManifoldPoint& cp, const btCollisionObjectWrapper* sphere,
                           const btCollisionObjectWrapper* mesh) {
    const btScalar r = static_cast<const btSphereShape*>(sphere->getCollisionShape())->getRadius();
    const btVector3 center = sphere->getWorldTransform().getOrigin();
    const btVector3& n = cp.m_normalWorldOnB;  // from the mesh towards the sphere
    const btScalar height = (center - cp.m_positionWorldOnB).dot(n);
    cp.m_distance1 = height - r;
    cp.m_positionWorldOnA = center - n * r;
    cp.m_positionWorldOnB = center - n * height;
    cp.m_localPointA = sphere->getWorldTransform().invXform(cp.m_positionWorldOnA);
    cp.m_localPointB = mesh->getWorldTransform().invXform(cp.m_positionWorldOnB);
}

// Separate box tiles side by side have the same problem without a mesh to tell which edges
// are inside the floor: near a seam the next tile's edge yields a contact whose normal leans
// against the roll. A sphere whose centre stands at least its radius (less kLevelTolerance)
// out from the plane of the face nearest to the contact normal is touching that plane, not
// an edge sticking out of it, so the contact is replaced by the face contact under the
// centre. Real steps and wall tops keep their edge contacts: there the centre is lower.
constexpr btScalar kLevelTolerance = 0.0005f;

// Replaces a sphere's contact with that of a plane of `other`: `under` is the point of the
// plane under the sphere's centre, `towardsSphere` its normal and `height` the centre's
// distance from it.
void TouchPlane(btManifoldPoint& cp, const btCollisionObjectWrapper* sphere, const btCollisionObjectWrapper* other,
                bool sphereIsA, const btVector3& towardsSphere, const btVector3& under, btScalar height) {
    const btScalar r = static_cast<const btSphereShape*>(sphere->getCollisionShape())->getRadius();
    const btVector3 onOther = under;
    const btVector3 onSphere = sphere->getWorldTransform().getOrigin() - towardsSphere * r;
    cp.m_distance1 = height - r;
    cp.m_normalWorldOnB = sphereIsA ? towardsSphere : -towardsSphere;
    cp.m_positionWorldOnA = sphereIsA ? onSphere : onOther;
    cp.m_positionWorldOnB = sphereIsA ? onOther : onSphere;
    // The manifold keeps its points in the bodies' frames, not in a compound part's.
    const btTransform& sphereBody = sphere->getCollisionObject()->getWorldTransform();
    const btTransform& otherBody = other->getCollisionObject()->getWorldTransform();
    cp.m_localPointA = (sphereIsA ? sphereBody : otherBody).invXform(cp.m_positionWorldOnA);
    cp.m_localPointB = (sphereIsA ? otherBody : sphereBody).invXform(cp.m_positionWorldOnB);
}

// The sphere's centre in `other`'s frame and the contact's normal towards the sphere, turned
// into that frame.
struct SphereInFrame {
    btVector3 center;
    btVector3 towardsSphere;
};

SphereInFrame SeenFrom(const btManifoldPoint& cp, const btCollisionObjectWrapper* sphere,
                       const btCollisionObjectWrapper* other, bool sphereIsA) {
    const btTransform& xf = other->getWorldTransform();
    const btVector3 toSphere = sphereIsA ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    return {xf.invXform(sphere->getWorldTransform().getOrigin()), xf.getBasis().transpose() * toSphere};
}

// Replaces the contact with the plane `side * x[axis] = half` of `other`'s frame when the
// sphere's centre (`center`, in that frame) stands level over that plane.
void TouchPlaneIfLevel(btManifoldPoint& cp, const btCollisionObjectWrapper* sphere, const btCollisionObjectWrapper* other,
                       bool sphereIsA, const btVector3& center, int axis, btScalar side, btScalar half) {
    const btScalar r = static_cast<const btSphereShape*>(sphere->getCollisionShape())->getRadius();
    const btScalar height = side * center[axis] - half;
    if (height < r - kLevelTolerance) return;
    btVector3 normal(0, 0, 0);
    normal[axis] = side;
    btVector3 under = center;
    under[axis] = side * half;
    const btTransform& xf = other->getWorldTransform();
    TouchPlane(cp, sphere, other, sphereIsA, xf.getBasis() * normal, xf * under, height);
}

void FlattenSphereOnBoxEdge(btManifoldPoint& cp, const btCollisionObjectWrapper* sphere,
                            const btCollisionObjectWrapper* box, bool sphereIsA) {
    const btVector3 he = static_cast<const btBoxShape*>(box->getCollisionShape())->getHalfExtentsWithMargin();
    const SphereInFrame seen = SeenFrom(cp, sphere, box, sphereIsA);
    const btVector3& n = seen.towardsSphere;
    const int k = n.closestAxis();
    if (std::fabs(n[k]) > btScalar(0.9999)) return;  // a face contact already
    TouchPlaneIfLevel(cp, sphere, box, sphereIsA, seen.center, k, n[k] > 0 ? 1 : -1, he[k]);
}

// The same for a cylinder's flat ends: Bullet rounds a cylinder's rim by its margin, so a
// sphere rolling level off a platform onto flush ground, or onto the platform from it, meets
// the rounded rim along a normal tilted against the roll and is kicked up. A sphere whose
// centre stands level over the plane of the end nearest to it touches that plane.
void FlattenSphereOnCylinderRim(btManifoldPoint& cp, const btCollisionObjectWrapper* sphere,
                                const btCollisionObjectWrapper* cylinder, bool sphereIsA) {
    const auto* shape = static_cast<const btCylinderShape*>(cylinder->getCollisionShape());
    const int up = shape->getUpAxis();
    const SphereInFrame seen = SeenFrom(cp, sphere, cylinder, sphereIsA);
    if (std::fabs(seen.towardsSphere[up]) > btScalar(0.9999)) return;  // on an end already
    TouchPlaneIfLevel(cp, sphere, cylinder, sphereIsA, seen.center, up, seen.center[up] > 0 ? 1 : -1,
                      shape->getHalfExtentsWithMargin()[up]);
}

// Whether the mesh has a surface on the segment from `from` to `to` (world space).
bool MeshSurfaceOnSegment(const btCollisionObject& meshObject, const btVector3& from, const btVector3& to) {
    const auto* shape = dynamic_cast<const btBvhTriangleMeshShape*>(meshObject.getCollisionShape());
    if (!shape) return true;  // not a mesh we know how to ask: trust the adjustment
    struct AnyHit : btTriangleRaycastCallback {
        using btTriangleRaycastCallback::btTriangleRaycastCallback;
        bool hit = false;
        btScalar reportHit(const btVector3&, btScalar fraction, int, int) override {
            hit = true;
            return fraction;
        }
    };
    const btTransform& xf = meshObject.getWorldTransform();
    const btVector3 localFrom = xf.invXform(from), localTo = xf.invXform(to);
    AnyHit cb(localFrom, localTo);
    const_cast<btBvhTriangleMeshShape*>(shape)->performRaycast(&cb, localFrom, localTo);
    return cb.hit;
}

// A sphere's edge contact may only become a plane contact where that plane really is: over
// the open cup the edge of the rim would otherwise turn into a floor under the ball, and the
// solver would hold the ball up over the hole. Slack: how far past the reprojected point the
// surface may lie (float rounding at a seam).
constexpr btScalar kSurfaceSlack = 0.002f;
// A contact whose normal is within about a quarter of a degree of its triangle's face touches the face.
constexpr btScalar kFaceContactCos = 0.99999f;

// For a sphere's contact with an edge of a mesh triangle rather than its face: the
// triangle's face normal, turned to the side the contact pushes towards. Empty for a contact
// on the face itself, or a triangle without area.
std::optional<btVector3> EdgeContactFace(const btManifoldPoint& cp, const btCollisionObjectWrapper* triangle) {
    const auto* tri = static_cast<const btTriangleShape*>(triangle->getCollisionShape());
    btVector3 face = triangle->getWorldTransform().getBasis() *
                     (tri->m_vertices1[1] - tri->m_vertices1[0]).cross(tri->m_vertices1[2] - tri->m_vertices1[0]);
    if (face.fuzzyZero()) return std::nullopt;
    face.normalize();
    const btScalar along = face.dot(cp.m_normalWorldOnB);
    if (std::fabs(along) > kFaceContactCos) return std::nullopt;  // on the face itself
    return along < 0 ? -face : face;
}

// Marks a sphere's contact with an outer edge of a mesh (the rim of a cup, the brink of a
// ledge) with no surface of that mesh under the sphere's centre: the sphere hangs over the
// edge (`face`: the triangle's normal on the contact's side). See NotePerchedBodies for what
// follows from it.
void MarkSphereOnOuterEdge(btManifoldPoint& cp, const btCollisionObjectWrapper* sphere,
                           const btCollisionObjectWrapper* triangle, const btVector3& face) {
    const btScalar r = static_cast<const btSphereShape*>(sphere->getCollisionShape())->getRadius();
    const btVector3 center = sphere->getWorldTransform().getOrigin();
    if (MeshSurfaceOnSegment(*triangle->getCollisionObject(), center, center - face * (r + kSurfaceSlack))) return;
    cp.m_contactPointFlags |= kOnOuterEdgeFlag;
}

// A sphere rolling level with a mesh's face (its centre at least its radius, less
// kLevelTolerance, out from the face's plane) is offered that face's outer edges ahead of it
// as contacts a little apart, along normals tilted against the roll: where the mesh meets
// another body flush (a platform set into the floor) the edge lies at the height of what
// carries the sphere. The solver stops the approach along such a normal so the gap does not
// close within the step, which for a fast sphere is a kick upward, though rolling level it
// passes over the edge at the face's height and never meets it. Such a contact is put out of
// reach; once the sphere touches or sinks below the face's level (off a rim, over a hole) the
// edge acts as before.
constexpr btScalar kOutOfReach = 1.0f;  // far past any contact breaking threshold

void IgnoreLevelEdgeAhead(btManifoldPoint& cp, const btCollisionObjectWrapper* sphere,
                          const btCollisionObjectWrapper* triangle, const btVector3& face) {
    if (cp.m_distance1 <= 0) return;
    const auto* tri = static_cast<const btTriangleShape*>(triangle->getCollisionShape());
    const btTransform& xf = triangle->getWorldTransform();
    const btScalar r = static_cast<const btSphereShape*>(sphere->getCollisionShape())->getRadius();
    const btScalar height = (sphere->getWorldTransform().getOrigin() - xf * tri->m_vertices1[0]).dot(face);
    if (height < r - kLevelTolerance) return;
    // Bullet measures the point afresh from its two ends before solving and drops it once
    // they are farther apart than the breaking threshold, so the mesh's end is moved away.
    const btVector3& n = cp.m_normalWorldOnB;
    cp.m_distance1 = kOutOfReach;
    cp.m_positionWorldOnB = cp.m_positionWorldOnA - n * kOutOfReach;
    cp.m_localPointB = triangle->getWorldTransform().invXform(cp.m_positionWorldOnB);
}

// Compounds (moving obstacles built of parts) get the callback for their cylinders' sake; the
// boxes among their parts (vanes, blades) keep Bullet's own edge contacts.
bool PartOfCompound(const btCollisionObjectWrapper* w) {
    return w->getCollisionObject()->getCollisionShape() != w->getCollisionShape();
}

bool AdjustContact(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int /*partId0*/, int /*index0*/,
                   const btCollisionObjectWrapper* w1, int partId1, int index1) {
    const int t0 = w0->getCollisionShape()->getShapeType();
    const int t1 = w1->getCollisionShape()->getShapeType();
    if (t1 == TRIANGLE_SHAPE_PROXYTYPE) {
        const btManifoldPoint asFound = cp;
        btAdjustInternalEdgeContacts(cp, w1, w0, partId1, index1);
        if (t0 == SPHERE_SHAPE_PROXYTYPE) {
            ReprojectSphereOnMesh(cp, w0, w1);
            const btVector3 center = w0->getWorldTransform().getOrigin();
            const btVector3 beyond = cp.m_positionWorldOnB - cp.m_normalWorldOnB * kSurfaceSlack;
            if (cp.m_normalWorldOnB.dot(asFound.m_normalWorldOnB) < btScalar(0.99999) &&
                !MeshSurfaceOnSegment(*w1->getCollisionObject(), center, beyond))
                cp = asFound;  // an outer edge (a rim): it keeps its true normal
            if (const std::optional<btVector3> face = EdgeContactFace(cp, w1)) {
                IgnoreLevelEdgeAhead(cp, w0, w1, *face);
                MarkSphereOnOuterEdge(cp, w0, w1, *face);
            }
        }
    } else if (t0 == SPHERE_SHAPE_PROXYTYPE && t1 == BOX_SHAPE_PROXYTYPE && !PartOfCompound(w1)) {
        FlattenSphereOnBoxEdge(cp, w0, w1, true);
    } else if (t0 == BOX_SHAPE_PROXYTYPE && t1 == SPHERE_SHAPE_PROXYTYPE && !PartOfCompound(w0)) {
        FlattenSphereOnBoxEdge(cp, w1, w0, false);
    } else if (t0 == SPHERE_SHAPE_PROXYTYPE && t1 == CYLINDER_SHAPE_PROXYTYPE) {
        FlattenSphereOnCylinderRim(cp, w0, w1, true);
    } else if (t0 == CYLINDER_SHAPE_PROXYTYPE && t1 == SPHERE_SHAPE_PROXYTYPE) {
        FlattenSphereOnCylinderRim(cp, w1, w0, false);
    }
    return true;
}

// Shapes whose contacts AdjustContact may correct (a compound for its parts).
bool WantsContactAdjustment(Collider::Kind kind) {
    return kind == Collider::Kind::Mesh || kind == Collider::Kind::Box || kind == Collider::Kind::Cylinder ||
           kind == Collider::Kind::Compound;
}

// Bullet's predictive contacts drop restitution (a fast ball would die against the wall it
// reaches), so this world keeps only the CCD clamp: a fast body stops where its swept
// sphere first touches, and the ordinary contact of the next step bounces it off.
class ClampCcdWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void createPredictiveContacts(btScalar /*timeStep*/) override { releasePredictiveContacts(); }
};

btTransform ObjectPose(const Transform& t) { return btTransform(ToBt(t.rotation()), ToBt(t.position())); }

bool ScaleDiffers(const Vec3& a, const Vec3& b) {
    const Vec3 d = glm::abs(a - b);
    return d.x > 1e-5f || d.y > 1e-5f || d.z > 1e-5f;
}

float MaxAbs(const Vec3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// Mass-normalised kinetic energy: 0.5 v.v + 0.5 w.(I w) / m, what sleep is judged on.
btScalar EnergyPerMass(const btRigidBody& body) {
    const btVector3 v = body.getLinearVelocity();
    const btVector3 localW = body.getWorldTransform().getBasis().transpose() * body.getAngularVelocity();
    const btVector3 inv = body.getInvInertiaDiagLocal();
    btScalar rotational = 0;
    for (int i = 0; i < 3; ++i)
        if (inv[i] > 0) rotational += localW[i] * localW[i] / inv[i];
    return 0.5f * v.length2() + 0.5f * rotational * body.getInvMass();
}

// Bullet damps by v *= (1 - d)^dt; the engine's drag is v *= max(0, 1 - drag * dt) per step.
btScalar BulletDamping(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    const float perStep = 1.0f - drag * dt;
    if (perStep <= 0) return 1;
    return 1.0f - std::pow(perStep, 1.0f / dt);
}

struct PrimitiveShape {
    std::unique_ptr<btCollisionShape> shape;
    float innerRadius = 0;
};

std::unique_ptr<btConvexInternalShape> WithMargin(std::unique_ptr<btConvexInternalShape> s, float smallestHalf) {
    s->setMargin(std::min(kConvexMargin, 0.2f * smallestHalf));
    return s;
}

// size: box edge lengths; radius, height and axis for the round shapes; already scaled.
PrimitiveShape MakePrimitive(Collider::Kind kind, const Vec3& size, float radius, float height, int axis) {
    constexpr float kMin = 1e-4f;
    PrimitiveShape out;
    switch (kind) {
        case Collider::Kind::Box: {
            const Vec3 he = glm::max(glm::abs(size) * 0.5f, Vec3(kMin));
            const float smallest = std::min({he.x, he.y, he.z});
            out.shape = std::make_unique<btBoxShape>(ToBt(he));
            out.shape->setMargin(0);
            out.innerRadius = smallest;
            break;
        }
        case Collider::Kind::Sphere: {
            const float r = std::max(radius, kMin);
            out.shape = std::make_unique<btSphereShape>(r);
            out.innerRadius = r;
            break;
        }
        case Collider::Kind::Capsule: {
            const float r = std::max(radius, kMin);
            const float cylinder = std::max(0.0f, height - 2 * r);
            if (axis == 0)
                out.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (axis == 2)
                out.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            else
                out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
            out.innerRadius = r;
            break;
        }
        case Collider::Kind::Cylinder: {
            const float r = std::max(radius, kMin);
            const float h = std::max(height * 0.5f, kMin);
            const float smallest = std::min(r, h);
            if (axis == 0)
                out.shape = WithMargin(std::make_unique<btCylinderShapeX>(btVector3(h, r, r)), smallest);
            else if (axis == 2)
                out.shape = WithMargin(std::make_unique<btCylinderShapeZ>(btVector3(r, r, h)), smallest);
            else
                out.shape = WithMargin(std::make_unique<btCylinderShape>(btVector3(r, h, r)), smallest);
            out.innerRadius = smallest;
            break;
        }
        case Collider::Kind::Mesh:
        case Collider::Kind::Compound:
            break;
    }
    return out;
}

float AxisScale(const Vec3& scale, int axis) { return std::fabs(scale[std::clamp(axis, 0, 2)]); }
float CrossScale(const Vec3& scale, int axis) {
    const int a = std::clamp(axis, 0, 2);
    return std::max(std::fabs(scale[(a + 1) % 3]), std::fabs(scale[(a + 2) % 3]));
}

// Whether a world point lies inside a shape (surfaces of meshes have no inside).
bool PointInside(const btCollisionShape& shape, const btTransform& xf, const btVector3& worldPoint) {
    const btVector3 p = xf.invXform(worldPoint);
    switch (shape.getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE: {
            const btScalar r = static_cast<const btSphereShape&>(shape).getRadius();
            return p.length2() < r * r;
        }
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 he = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            return std::fabs(p.x()) < he.x() && std::fabs(p.y()) < he.y() && std::fabs(p.z()) < he.z();
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& c = static_cast<const btCapsuleShape&>(shape);
            const int up = c.getUpAxis();
            btVector3 q = p;
            q[up] = std::max(std::fabs(p[up]) - c.getHalfHeight(), btScalar(0));
            return q.length2() < c.getRadius() * c.getRadius();
        }
        case CYLINDER_SHAPE_PROXYTYPE: {
            const auto& c = static_cast<const btCylinderShape&>(shape);
            const int up = c.getUpAxis();
            const btScalar r = c.getRadius();
            const btScalar half = c.getHalfExtentsWithMargin()[up];
            btVector3 radial = p;
            radial[up] = 0;
            return std::fabs(p[up]) < half && radial.length2() < r * r;
        }
        case COMPOUND_SHAPE_PROXYTYPE: {
            const auto& c = static_cast<const btCompoundShape&>(shape);
            for (int i = 0; i < c.getNumChildShapes(); ++i)
                if (PointInside(*c.getChildShape(i), xf * c.getChildTransform(i), worldPoint)) return true;
            return false;
        }
        default:
            return false;
    }
}

void DeliverToComponents(Object& object, const char* callback, const std::function<void(Component&)>& call) {
    if (!object.activeInHierarchy()) return;
    std::vector<Ref<Component>> targets;
    targets.reserve(object.Components().size());
    for (const auto& c : object.Components()) targets.emplace_back(c.get());
    for (const Ref<Component>& ref : targets)
        if (Component* c = ref.Get(); c && object.activeInHierarchy()) guard::Run(c, callback, [&] { call(*c); });
}

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    return (static_cast<std::uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
}

}  // namespace

// [SECTION] construction

WorldImpl::WorldImpl() {
    // Bullet reserves room for 4096 contact manifolds and pair algorithms up front (~4 MB);
    // a game world has a handful of moving bodies touching a few dozen pieces at most.
    // Past the pools Bullet takes memory from the heap, so a bigger world still works.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 256;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<ClampCcdWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    world_->setGravity(ToBt(gravity_));
    // Static colliders are moved by hand (with their AABB); only awake bodies need updates.
    world_->setForceUpdateAllAabbs(false);
    world_->getDispatchInfo().m_allowedCcdPenetration = kAllowedCcdPenetration;
    gContactAddedCallback = &AdjustContact;
}

WorldImpl::~WorldImpl() {
    for (ObjectEntry* e : order_) {
        Teardown(*e);
        for (Collider* c : e->colliders) c->inWorld_ = false;
        if (e->rb) e->rb->rec_ = nullptr;
    }
    entries_.clear();
    order_.clear();
}

WorldImpl* WorldImpl::Find() {
    if (!Engine::Exists()) return nullptr;
    PhysicsWorld* w = Engine::Current().GetSystem<PhysicsWorld>();
    return w ? &w->impl() : nullptr;
}

void WorldImpl::SetGravity(const Vec3& g) {
    gravity_ = g;
    world_->setGravity(ToBt(g));
    for (ObjectEntry* e : order_)
        if (e->body && !e->rb->useGravity_) e->body->body->setGravity(btVector3(0, 0, 0));
}

// [SECTION] registration

ObjectEntry& WorldImpl::EntryFor(Object& object) {
    auto& slot = entries_[&object];
    if (!slot) {
        slot = std::make_unique<ObjectEntry>();
        slot->object = &object;
        order_.push_back(slot.get());
    }
    return *slot;
}

void WorldImpl::DropEntryIfEmpty(Object& object) {
    auto it = entries_.find(&object);
    if (it == entries_.end()) return;
    ObjectEntry* e = it->second.get();
    if (!e->colliders.empty() || e->rb) return;
    std::erase(order_, e);
    entries_.erase(it);
}

void WorldImpl::Register(Collider& c) {
    if (c.inWorld_) return;
    if (c.physicsId_ == 0) c.physicsId_ = ++gNextColliderId;
    ObjectEntry& e = EntryFor(c.gameObject());
    e.colliders.push_back(&c);
    c.inWorld_ = true;
    Teardown(e);
    Build(e);
}

void WorldImpl::Unregister(Collider& c) {
    if (!c.inWorld_) return;
    c.inWorld_ = false;
    ForgetPairs(c.physicsId_);
    auto it = entries_.find(&c.gameObject());
    if (it == entries_.end()) return;
    ObjectEntry& e = *it->second;
    Teardown(e);
    std::erase(e.colliders, &c);
    Build(e);
    DropEntryIfEmpty(c.gameObject());
}

void WorldImpl::Register(Rigidbody& rb) {
    ObjectEntry& e = EntryFor(rb.gameObject());
    if (e.rb == &rb) return;
    if (e.rb) {
        Log::Warning("physics: '" + rb.gameObject().name() + "' has two Rigidbody components; the second is ignored");
        return;
    }
    Teardown(e);
    e.rb = &rb;
    Build(e);
}

void WorldImpl::Unregister(Rigidbody& rb) {
    auto it = entries_.find(&rb.gameObject());
    if (it == entries_.end() || it->second->rb != &rb) return;
    ObjectEntry& e = *it->second;
    Teardown(e);
    e.rb = nullptr;
    Build(e);
    DropEntryIfEmpty(rb.gameObject());
}

void WorldImpl::Rebuild(Object& object) {
    auto it = entries_.find(&object);
    if (it == entries_.end()) return;
    Teardown(*it->second);
    Build(*it->second);
}

void WorldImpl::ForgetPairs(std::uint32_t id) {
    auto involves = [id](const auto& kv) {
        return static_cast<std::uint32_t>(kv.first >> 32) == id || static_cast<std::uint32_t>(kv.first) == id;
    };
    std::erase_if(triggerPairs_, involves);
    std::erase_if(contactPairs_, involves);
}

// [SECTION] building Bullet objects

void WorldImpl::Teardown(ObjectEntry& e) {
    listsDirty_ = true;
    if (e.body) {
        BodyRec& b = *e.body;
        Rigidbody& rb = *b.rb;
        rb.velocity_ = FromBt(b.body->getLinearVelocity());
        rb.angularVelocity_ = FromBt(b.body->getAngularVelocity());
        rb.sleeping_ = b.body->getActivationState() == ISLAND_SLEEPING;
        world_->removeRigidBody(b.body.get());
        rb.rec_ = nullptr;
        e.body.reset();
    }
    for (auto& rec : e.recs)
        if (rec->staticObject) world_->removeCollisionObject(rec->staticObject.get());
    e.recs.clear();
}

std::shared_ptr<CookedMesh> CookMesh(const TriangleMesh& mesh, const Vec3& scale) {
    if (mesh.triangleCount() == 0) return nullptr;
    for (std::uint32_t i : mesh.indices)
        if (i >= mesh.vertices.size()) return nullptr;
    auto cooked = std::make_shared<CookedMesh>();
    cooked->scale = scale;
    cooked->vertices.reserve(mesh.vertices.size() * 3);
    for (const Vec3& v : mesh.vertices) {
        const Vec3 s = v * scale;
        cooked->vertices.insert(cooked->vertices.end(), {s.x, s.y, s.z});
    }
    const std::size_t triangles = mesh.indices.size() / 3;
    cooked->indices.assign(mesh.indices.begin(), mesh.indices.begin() + static_cast<long>(triangles * 3));
    cooked->array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(triangles), cooked->indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(mesh.vertices.size()), cooked->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    cooked->shape = std::make_unique<btBvhTriangleMeshShape>(cooked->array.get(), true, true);
    // Without a margin a resting ball's bounds only just touch the surface and float
    // rounding drops the contact now and then; the ball then falls for a step.
    cooked->shape->setMargin(kMeshMargin);
    cooked->infoMap = std::make_unique<btTriangleInfoMap>();
    btGenerateInternalEdgeInfo(cooked->shape.get(), cooked->infoMap.get());
    return cooked;
}

std::unique_ptr<ColliderRec> WorldImpl::BuildShape(Collider& c, const Vec3& scale) {
    auto rec = std::make_unique<ColliderRec>();
    rec->collider = &c;
    rec->builtScale = scale;
    const Vec3 absScale = glm::abs(scale);
    Vec3 center{0.0f};
    switch (c.kind()) {
        case Collider::Kind::Box: {
            auto& b = static_cast<BoxCollider&>(c);
            auto p = MakePrimitive(Collider::Kind::Box, b.size() * absScale, 0, 0, 1);
            rec->shape = std::move(p.shape);
            rec->innerRadius = p.innerRadius;
            center = b.center() * scale;
            break;
        }
        case Collider::Kind::Sphere: {
            auto& s = static_cast<SphereCollider&>(c);
            auto p = MakePrimitive(Collider::Kind::Sphere, {}, s.radius() * MaxAbs(scale), 0, 1);
            rec->shape = std::move(p.shape);
            rec->innerRadius = p.innerRadius;
            center = s.center() * scale;
            break;
        }
        case Collider::Kind::Capsule: {
            auto& s = static_cast<CapsuleCollider&>(c);
            const int a = s.direction();
            auto p = MakePrimitive(Collider::Kind::Capsule, {}, s.radius() * CrossScale(scale, a),
                                   s.height() * AxisScale(scale, a), a);
            rec->shape = std::move(p.shape);
            rec->innerRadius = p.innerRadius;
            center = s.center() * scale;
            break;
        }
        case Collider::Kind::Cylinder: {
            auto& s = static_cast<CylinderCollider&>(c);
            const int a = s.direction();
            auto p = MakePrimitive(Collider::Kind::Cylinder, {}, s.radius() * CrossScale(scale, a),
                                   s.height() * AxisScale(scale, a), a);
            rec->shape = std::move(p.shape);
            rec->innerRadius = p.innerRadius;
            center = s.center() * scale;
            break;
        }
        case Collider::Kind::Mesh: {
            auto& m = static_cast<MeshCollider&>(c);
            const TriangleMesh* mesh = m.mesh().get();
            if (!mesh) return nullptr;  // added before its mesh was set: joins on SetMesh
            if (mesh->triangleCount() == 0) {
                Log::Warning("physics: MeshCollider on '" + c.gameObject().name() + "' has no triangles");
                return nullptr;
            }
            if (!m.cooked_ || m.cooked_->scale != scale) m.cooked_ = CookMesh(*mesh, scale);
            if (!m.cooked_) {
                Log::Error("physics: MeshCollider on '" + c.gameObject().name() +
                           "' has an index past its vertices; collider left out");
                return nullptr;
            }
            rec->shape = std::shared_ptr<btCollisionShape>(m.cooked_, m.cooked_->shape.get());
            rec->innerRadius = 0;
            break;
        }
        case Collider::Kind::Compound: {
            auto& m = static_cast<CompoundCollider&>(c);
            if (m.parts().empty()) {
                Log::Warning("physics: CompoundCollider on '" + c.gameObject().name() + "' has no parts");
                return nullptr;
            }
            auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(m.parts().size()));
            float inner = math::kInfinity;
            const float s = MaxAbs(scale);
            for (const CompoundCollider::Part& part : m.parts()) {
                if (part.kind == Collider::Kind::Mesh || part.kind == Collider::Kind::Compound) {
                    Log::Warning("physics: CompoundCollider on '" + c.gameObject().name() +
                                 "' skips a part that is not a primitive");
                    continue;
                }
                auto p = MakePrimitive(part.kind, part.size * absScale, part.radius * s, part.height * s, 1);
                inner = std::min(inner, p.innerRadius);
                compound->addChildShape(btTransform(ToBt(part.rotation), ToBt(part.center * scale)), p.shape.get());
                rec->parts.push_back(std::move(p.shape));
            }
            if (rec->parts.empty()) return nullptr;
            rec->shape = std::move(compound);
            rec->innerRadius = inner;
            break;
        }
    }
    rec->offset = btTransform(btQuaternion::getIdentity(), ToBt(center));
    return rec;
}

void WorldImpl::Build(ObjectEntry& e) {
    listsDirty_ = true;
    Object& object = *e.object;
    const Vec3 scale = object.transform().lossyScale();

    // The body's shape is the first enabled collider in component order.
    Collider* bodyCollider = nullptr;
    if (e.rb) {
        for (const auto& comp : object.Components()) {
            auto* c = dynamic_cast<Collider*>(comp.get());
            if (c && std::find(e.colliders.begin(), e.colliders.end(), c) != e.colliders.end()) {
                bodyCollider = c;
                break;
            }
        }
    }

    ColliderRec* bodyShape = nullptr;
    for (Collider* c : e.colliders) {
        if (e.rb && c != bodyCollider) {
            Log::Warning("physics: '" + object.name() +
                         "' has a Rigidbody and more than one collider; only the first is used");
            continue;
        }
        if (e.rb && c->kind() == Collider::Kind::Mesh && !e.rb->isKinematic_) {
            Log::Error("physics: MeshCollider on '" + object.name() +
                       "' cannot shape a dynamic Rigidbody; make it kinematic or use primitives");
            continue;
        }
        std::unique_ptr<ColliderRec> rec = BuildShape(*c, scale);
        if (!rec) continue;
        rec->entry = &e;
        ColliderRec* raw = rec.get();
        e.recs.push_back(std::move(rec));
        if (e.rb) {
            bodyShape = raw;
            continue;
        }
        const PhysicsMaterial& mat = c->material();
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(raw->shape.get());
        obj->setWorldTransform(ObjectPose(object.transform()) * raw->offset);
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (c->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (WantsContactAdjustment(c->kind()))
            flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;  // seam handling, see AdjustContact
        obj->setCollisionFlags(flags);
        obj->setFriction(mat.friction);
        obj->setRollingFriction(0);  // the engine's own, see ResistRolling
        obj->setRestitution(mat.restitution);
        obj->setUserPointer(raw);
        world_->addCollisionObject(obj.get(), btBroadphaseProxy::StaticFilter,
                                   btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        // A static collider is only ever tested against awake bodies.
        obj->forceActivationState(ISLAND_SLEEPING);
        raw->object = obj.get();
        raw->staticObject = std::move(obj);
    }
    if (e.rb) CreateBody(e, bodyShape);
    // Whatever the transform said until now is in the simulation.
    if (!e.rb) object.transform().SetHasChanged(false);
}

void WorldImpl::CreateBody(ObjectEntry& e, ColliderRec* shapeRec) {
    Rigidbody& rb = *e.rb;
    auto b = std::make_unique<BodyRec>();
    b->rb = &rb;
    b->entry = &e;
    b->collider = shapeRec;
    b->builtScale = e.object->transform().lossyScale();
    btCollisionShape* shape = nullptr;
    if (shapeRec) {
        shape = shapeRec->shape.get();
        b->offset = shapeRec->offset;
        shapeRec->body = b.get();
    } else {
        b->emptyShape = std::make_unique<btEmptyShape>();
        shape = b->emptyShape.get();
    }
    const bool kinematic = rb.isKinematic_;
    const btScalar mass = kinematic ? 0 : rb.mass_;
    btVector3 inertia(0, 0, 0);
    if (!kinematic) {
        if (shapeRec)
            shape->calculateLocalInertia(mass, inertia);
        else
            inertia = btVector3(1, 1, 1) * (0.1f * mass);  // a shapeless body still turns
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    const PhysicsMaterial mat = shapeRec ? shapeRec->collider->material() : PhysicsMaterial{};
    info.m_friction = mat.friction;
    info.m_rollingFriction = 0;  // the engine's own, see ResistRolling
    info.m_restitution = mat.restitution;
    // The engine decides sleep itself (energy over time); Bullet's own never triggers.
    info.m_linearSleepingThreshold = 0;
    info.m_angularSleepingThreshold = 0;
    b->body = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *b->body;
    int flags = body.getCollisionFlags();
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (shapeRec && shapeRec->collider->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (shapeRec && WantsContactAdjustment(shapeRec->collider->kind()))
        flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    body.setCollisionFlags(flags);
    if (!rb.useGravity_) body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    const btTransform pose = ObjectPose(e.object->transform()) * b->offset;
    body.setCenterOfMassTransform(pose);
    body.setInterpolationWorldTransform(pose);
    body.setUserPointer(shapeRec);
    if (!kinematic && rb.collisionMode_ == CollisionDetectionMode::Continuous && shapeRec &&
        shapeRec->innerRadius > 0) {
        body.setCcdMotionThreshold(0.5f * shapeRec->innerRadius);
        body.setCcdSweptSphereRadius(0.9f * shapeRec->innerRadius);
    }
    world_->addRigidBody(&body);
    if (!rb.useGravity_) body.setGravity(btVector3(0, 0, 0));
    if (kinematic) {
        body.setActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setLinearVelocity(ToBt(rb.velocity_));
        body.setAngularVelocity(ToBt(rb.angularVelocity_));
        body.forceActivationState(rb.sleeping_ ? ISLAND_SLEEPING : ACTIVE_TAG);
    }
    rb.rec_ = b.get();
    e.body = std::move(b);
}

void WorldImpl::RefreshLists() {
    if (!listsDirty_) return;
    listsDirty_ = false;
    statics_.clear();
    bodies_.clear();
    for (ObjectEntry* e : order_) {
        if (e->body) bodies_.push_back(e->body.get());
        for (auto& rec : e->recs)
            if (rec->staticObject) statics_.push_back(rec.get());
    }
}

// [SECTION] the step

void WorldImpl::SyncScaleChanges() {
    std::vector<Object*> rebuild;
    for (ObjectEntry* e : order_) {
        const Transform& t = e->object->transform();
        if (!t.hasChanged()) continue;
        const Vec3 scale = t.lossyScale();
        bool differs = e->body && ScaleDiffers(e->body->builtScale, scale);
        for (auto& rec : e->recs) differs = differs || ScaleDiffers(rec->builtScale, scale);
        if (differs) rebuild.push_back(e->object);
    }
    for (Object* o : rebuild) {
        // Keep the change flag of a body: the rebuild is also its teleport.
        const bool changed = o->transform().hasChanged();
        Rebuild(*o);
        o->transform().SetHasChanged(changed);
    }
}

void WorldImpl::SyncBody(BodyRec& b, float dt) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    Transform& t = b.entry->object->transform();
    const bool kinematic = rb.isKinematic_;

    if (t.hasChanged()) {
        const btTransform pose = ObjectPose(t) * b.offset;
        body.setCenterOfMassTransform(pose);
        body.setInterpolationWorldTransform(pose);  // a teleport pushes nothing
        if (!kinematic) {
            body.activate(true);
            rb.lowEnergyTime_ = 0;
        }
        t.SetHasChanged(false);
    }

    b.movedKinematic = false;
    if (rb.movePosition_ || rb.moveRotation_) {
        const btTransform current = body.getWorldTransform() * b.offset.inverse();
        const btVector3 p = rb.movePosition_ ? ToBt(*rb.movePosition_) : current.getOrigin();
        const btQuaternion q = rb.moveRotation_ ? ToBt(glm::normalize(*rb.moveRotation_)) : current.getRotation();
        const btTransform target = btTransform(q, p) * b.offset;
        if (kinematic) {
            // Bullet derives the push velocity from the previous pose to this one.
            body.setWorldTransform(target);
            b.movedKinematic = true;
            if (body.getActivationState() == ISLAND_SLEEPING) WakeBody(b);
        } else {
            body.setCenterOfMassTransform(target);
            body.activate(true);
            rb.lowEnergyTime_ = 0;
        }
        rb.movePosition_.reset();
        rb.moveRotation_.reset();
    }
    if (kinematic) return;

    const Vec3 zero(0.0f);
    const bool pending = rb.force_ != zero || rb.acceleration_ != zero || rb.impulse_ != zero ||
                         rb.velocityChange_ != zero || rb.torque_ != zero || rb.angularAcceleration_ != zero ||
                         rb.angularImpulse_ != zero || rb.angularVelocityChange_ != zero;
    if (pending) {
        body.activate(true);
        rb.lowEnergyTime_ = 0;
        const btScalar invMass = body.getInvMass();
        if (rb.impulse_ != zero || rb.velocityChange_ != zero)
            body.setLinearVelocity(body.getLinearVelocity() + ToBt(rb.impulse_) * invMass + ToBt(rb.velocityChange_));
        if (rb.angularImpulse_ != zero || rb.angularVelocityChange_ != zero)
            body.setAngularVelocity(body.getAngularVelocity() + body.getInvInertiaTensorWorld() * ToBt(rb.angularImpulse_) +
                                    ToBt(rb.angularVelocityChange_));
        body.applyCentralForce(ToBt(rb.force_ + rb.acceleration_ * rb.mass_));
        btVector3 torque = ToBt(rb.torque_);
        if (rb.angularAcceleration_ != zero) {
            // torque = I * alpha, in the body's principal frame
            const btMatrix3x3& basis = body.getWorldTransform().getBasis();
            const btVector3 localAlpha = basis.transpose() * ToBt(rb.angularAcceleration_);
            const btVector3 inv = body.getInvInertiaDiagLocal();
            btVector3 localTorque(0, 0, 0);
            for (int i = 0; i < 3; ++i) localTorque[i] = inv[i] > 0 ? localAlpha[i] / inv[i] : 0;
            torque += basis * localTorque;
        }
        body.applyTorque(torque);
        rb.force_ = rb.acceleration_ = rb.impulse_ = rb.velocityChange_ = zero;
        rb.torque_ = rb.angularAcceleration_ = rb.angularImpulse_ = rb.angularVelocityChange_ = zero;
    }
    body.setDamping(BulletDamping(rb.drag_, dt), BulletDamping(rb.angularDrag_, dt));
    b.awakeAtStepStart = body.getActivationState() != ISLAND_SLEEPING;
    b.preStepVelocity = FromBt(body.getLinearVelocity());
}

void WorldImpl::FinishBody(BodyRec& b, float dt) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    Transform& t = b.entry->object->transform();
    if (rb.isKinematic_) {
        if (b.movedKinematic) {
            const btTransform pose = body.getWorldTransform() * b.offset.inverse();
            t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
            t.SetHasChanged(false);
        }
        return;
    }
    const bool awake = body.getActivationState() != ISLAND_SLEEPING;
    if (!awake && !b.awakeAtStepStart) return;
    if (awake) {
        btVector3 w = body.getAngularVelocity();
        const btScalar speed = w.length();
        if (std::isfinite(rb.maxAngularVelocity_) && speed > rb.maxAngularVelocity_) {
            w *= rb.maxAngularVelocity_ / speed;
            body.setAngularVelocity(w);
        }
        if (EnergyPerMass(body) < rb.sleepThreshold_ && !b.perched) {
            rb.lowEnergyTime_ += dt;
            if (rb.lowEnergyTime_ >= Rigidbody::kSleepDelay - 1e-4f) SleepBody(b);
        } else {
            rb.lowEnergyTime_ = 0;
        }
    }
    const btTransform pose = body.getWorldTransform() * b.offset.inverse();
    t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
    t.SetHasChanged(false);
}

void WorldImpl::SleepBody(BodyRec& b) {
    btRigidBody& body = *b.body;
    if (b.rb->isKinematic_) {
        // Bullet keeps a sleeping kinematic body asleep only once it has a deactivation
        // time of its own; without one it would set it active again at the next step.
        body.forceActivationState(ISLAND_SLEEPING);
        body.setDeactivationTime(1);
        return;
    }
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.clearForces();
    body.forceActivationState(ISLAND_SLEEPING);
    b.rb->lowEnergyTime_ = 0;
}

void WorldImpl::WakeBody(BodyRec& b) {
    if (b.rb->isKinematic_) {
        b.body->forceActivationState(DISABLE_DEACTIVATION);
        return;
    }
    b.body->activate(true);
    b.rb->lowEnergyTime_ = 0;
}

void WorldImpl::Step(float dt) {
    if (dt <= 0) return;
    SyncScaleChanges();
    RefreshLists();
    for (ColliderRec* rec : statics_) {
        Transform& t = rec->entry->object->transform();
        if (!t.hasChanged()) continue;
        rec->object->setWorldTransform(ObjectPose(t) * rec->offset);
        world_->updateSingleAabb(rec->object);
        t.SetHasChanged(false);
    }
    for (BodyRec* b : bodies_) SyncBody(*b, dt);

    // maxSubSteps 0: exactly one internal step of exactly dt; the engine owns the clock.
    world_->stepSimulation(dt, 0);
    ++steps;

    NotePerchedBodies();
    ResistRolling();
    for (BodyRec* b : bodies_) FinishBody(*b, dt);
    GatherAndRaise();
}

bool WorldImpl::ManifoldColliders(const btPersistentManifold* m, ColliderRec*& r0, ColliderRec*& r1) {
    if (m->getNumContacts() == 0) return false;
    r0 = static_cast<ColliderRec*>(m->getBody0()->getUserPointer());
    r1 = static_cast<ColliderRec*>(m->getBody1()->getUserPointer());
    return r0 && r1 && r0 != r1;
}

// Bullet resists rolling about two fixed axes of the contact plane (world x and z on a
// level floor), each clamped on its own: the smaller component of a diagonal roll dies
// first and the ball curves towards the nearest axis. Here the resisting torque acts
// against the spin across the contact as a whole, so a ball on flat ground stops on the
// line it was sent along. Its size is the same (rolling friction times the normal force
// the solver has just applied); the next step's friction hands the lost spin on to the
// ball's speed, as the solver's own coupling would.
void WorldImpl::ResistRolling() {
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        ColliderRec* r0 = nullptr;
        ColliderRec* r1 = nullptr;
        if (!ManifoldColliders(m, r0, r1) || r0->collider->isTrigger() || r1->collider->isTrigger()) continue;
        const PhysicsMaterial& m0 = r0->collider->material();
        const PhysicsMaterial& m1 = r1->collider->material();
        const btScalar rolling = m0.rollingFriction * m1.friction + m1.rollingFriction * m0.friction;
        if (rolling <= 0) continue;
        btRigidBody* b0 = btRigidBody::upcast(const_cast<btCollisionObject*>(m->getBody0()));
        btRigidBody* b1 = btRigidBody::upcast(const_cast<btCollisionObject*>(m->getBody1()));
        const bool moves0 = b0 && b0->getInvMass() > 0 && b0->isActive();
        const bool moves1 = b1 && b1->getInvMass() > 0 && b1->isActive();
        if (!moves0 && !moves1) continue;
        // A body perched on an edge has no surface under it to resist its rolling.
        const bool perched = (r0->body && r0->body->perched) || (r1->body && r1->body->perched);
        btScalar pushed = 0;
        btVector3 normal(0, 0, 0);
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getAppliedImpulse() <= 0 || (perched && (pt.m_contactPointFlags & kOnOuterEdgeFlag))) continue;
            pushed += pt.getAppliedImpulse();
            normal += pt.m_normalWorldOnB * pt.getAppliedImpulse();
        }
        // A contact that barely touched (impulses of 1e-23 are seen) has a normal too short
        // to normalise in floats; it resists nothing worth the NaN it would make of the spin.
        if (pushed <= 0 || normal.fuzzyZero()) continue;
        normal.normalize();
        const btVector3 w0 = b0 ? b0->getAngularVelocity() : btVector3(0, 0, 0);
        const btVector3 w1 = b1 ? b1->getAngularVelocity() : btVector3(0, 0, 0);
        btVector3 spin = w0 - w1;
        spin -= normal * spin.dot(normal);  // turning about the normal is not rolling
        const btScalar rate = spin.length();
        if (rate < SIMD_EPSILON) continue;
        const btVector3 axis = spin / rate;
        const btScalar give0 = moves0 ? axis.dot(b0->getInvInertiaTensorWorld() * axis) : 0;
        const btScalar give1 = moves1 ? axis.dot(b1->getInvInertiaTensorWorld() * axis) : 0;
        if (give0 + give1 <= 0) continue;
        // The torque impulse the contact can give, but never more than stops the spin.
        const btScalar impulse = std::min(rolling * pushed, rate / (give0 + give1));
        if (moves0) b0->setAngularVelocity(w0 - b0->getInvInertiaTensorWorld() * axis * impulse);
        if (moves1) b1->setAngularVelocity(w1 + b1->getInvInertiaTensorWorld() * axis * impulse);
    }
}

// A sphere held up by a single outer edge is never at rest: the edge pushes along the line
// through its centre, which is not straight up unless the centre is right over the edge, so
// it topples off. Two things would keep it there: rolling resistance, which stands for the
// give of a surface under the ball and holds it against a small tilt as on a gentle slope
// (on a cup's lip: anywhere within 3-4 mm inside the rim), and sleep, as from a standstill it
// topples slowly, under the sleep threshold for longer than the sleep delay. A body held up
// by outer edges alone whose pushes do not add up to straight up is perched: those edges
// resist no rolling and it does not count towards sleep. Two edges that cradle a body between
// them (pushes adding up to straight up) do hold it, and it may sleep there. Only a slow
// body counts (under its sleep threshold): at speed the edge's resistance is a trifle, and a
// ball rolling over an edge keeps the roll it always had.
void WorldImpl::NotePerchedBodies() {
    for (BodyRec* b : bodies_) {
        b->edgePush.setZero();
        b->onFace = false;
    }
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        ColliderRec* r0 = nullptr;
        ColliderRec* r1 = nullptr;
        if (!ManifoldColliders(m, r0, r1) || r0->collider->isTrigger() || r1->collider->isTrigger()) continue;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getAppliedImpulse() <= 0) continue;
            const bool onEdge = (pt.m_contactPointFlags & kOnOuterEdgeFlag) != 0;
            // The normal on B points from B towards A.
            for (auto [rec, towards] : {std::pair{r0, pt.m_normalWorldOnB}, std::pair{r1, -pt.m_normalWorldOnB}}) {
                if (!rec->body) continue;
                if (onEdge) rec->body->edgePush += towards * pt.getAppliedImpulse();
                else rec->body->onFace = true;
            }
        }
    }
    const btVector3 up = -ToBt(gravity_);
    for (BodyRec* b : bodies_) {
        b->perched = !b->onFace && !b->edgePush.fuzzyZero() && !up.fuzzyZero() &&
                     b->edgePush.normalized().dot(up.normalized()) < kFaceContactCos &&
                     EnergyPerMass(*b->body) < b->rb->sleepThreshold_;
    }
}

// [SECTION] contacts and triggers

struct WorldImpl::PairNow {
    ColliderRec* lo = nullptr;  // lower physicsId
    ColliderRec* hi = nullptr;
    bool trigger = false;
    bool overlapping = false;  // triggers: shapes overlap
    bool touching = false;     // contacts: within the slop or pushed on
    struct Point {
        btVector3 onLo, onHi, normalToLo;
        btScalar distance;
    };
    std::vector<Point> points;
};

void WorldImpl::GatherAndRaise() {
    std::unordered_map<std::uint64_t, PairNow> now;
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        ColliderRec* r0 = nullptr;
        ColliderRec* r1 = nullptr;
        if (!ManifoldColliders(m, r0, r1)) continue;
        const bool zeroIsLo = r0->collider->physicsId_ < r1->collider->physicsId_;
        PairNow& p = now[PairKey(r0->collider->physicsId_, r1->collider->physicsId_)];
        p.lo = zeroIsLo ? r0 : r1;
        p.hi = zeroIsLo ? r1 : r0;
        p.trigger = r0->collider->isTrigger() || r1->collider->isTrigger();
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            const btScalar d = pt.getDistance();
            if (p.trigger) {
                p.overlapping = p.overlapping || d < 0;
                continue;
            }
            p.touching = p.touching || d <= kTouchSlop || pt.getAppliedImpulse() > 0;
            // Bullet's normal points from body 1 towards body 0.
            if (zeroIsLo)
                p.points.push_back({pt.getPositionWorldOnB(), pt.getPositionWorldOnA(), pt.m_normalWorldOnB, d});
            else
                p.points.push_back({pt.getPositionWorldOnA(), pt.getPositionWorldOnB(), -pt.m_normalWorldOnB, d});
        }
    }

    enum class Kind { TriggerExit, TriggerEnter, CollisionEnter };
    struct Event {
        Kind kind;
        std::uint64_t key;
        Ref<Collider> lo, hi;
        Collision forLo, forHi;
    };
    std::vector<Event> events;

    std::unordered_map<std::uint64_t, PairRefs> triggers, contacts;
    for (auto& [key, p] : now) {
        if (p.trigger) {
            if (!p.overlapping) continue;
            triggers.emplace(key, PairRefs{p.lo->collider, p.hi->collider});
            if (!triggerPairs_.count(key)) events.push_back({Kind::TriggerEnter, key, p.lo->collider, p.hi->collider, {}, {}});
            continue;
        }
        const bool was = contactPairs_.count(key) > 0;
        if (!p.touching && !was) continue;
        contacts.emplace(key, PairRefs{p.lo->collider, p.hi->collider});
        if (was || !p.touching) continue;
        Event ev{Kind::CollisionEnter, key, p.lo->collider, p.hi->collider, {}, {}};
        auto describe = [](ColliderRec& other, ColliderRec& self) {
            Collision c;
            c.collider = other.collider;
            c.rigidbody = other.body ? other.body->rb : nullptr;
            c.gameObject = &other.collider->gameObject();
            const Vec3 vOther = other.body ? other.body->preStepVelocity : Vec3(0.0f);
            const Vec3 vSelf = self.body ? self.body->preStepVelocity : Vec3(0.0f);
            c.relativeVelocity = vOther - vSelf;
            return c;
        };
        ev.forLo = describe(*p.hi, *p.lo);
        ev.forHi = describe(*p.lo, *p.hi);
        for (const auto& pt : p.points) {
            const btScalar d = pt.distance;
            ev.forLo.contacts.push_back({FromBt(pt.onHi), FromBt(pt.normalToLo), d, p.lo->collider, p.hi->collider});
            ev.forHi.contacts.push_back({FromBt(pt.onLo), -FromBt(pt.normalToLo), d, p.hi->collider, p.lo->collider});
        }
        events.push_back(std::move(ev));
    }
    for (auto& [key, refs] : triggerPairs_)
        if (!triggers.count(key)) events.push_back({Kind::TriggerExit, key, refs.a, refs.b, {}, {}});
    triggerPairs_ = std::move(triggers);
    contactPairs_ = std::move(contacts);

    std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.kind != b.kind ? a.kind < b.kind : a.key < b.key;
    });

    // Raise, with a liveness check before each delivery: earlier callbacks may have
    // disabled or destroyed either collider.
    auto live = [](const Ref<Collider>& c) { return c.Get() && c->IsInWorld(); };
    for (Event& ev : events) {
        for (int side = 0; side < 2; ++side) {
            if (!live(ev.lo) || !live(ev.hi)) break;
            Collider& self = side == 0 ? *ev.lo : *ev.hi;
            Collider& other = side == 0 ? *ev.hi : *ev.lo;
            switch (ev.kind) {
                case Kind::TriggerEnter:
                    DeliverToComponents(self.gameObject(), "OnTriggerEnter", [&](Component& c) { c.OnTriggerEnter(other); });
                    break;
                case Kind::TriggerExit:
                    DeliverToComponents(self.gameObject(), "OnTriggerExit", [&](Component& c) { c.OnTriggerExit(other); });
                    break;
                case Kind::CollisionEnter: {
                    const Collision& col = side == 0 ? ev.forLo : ev.forHi;
                    DeliverToComponents(self.gameObject(), "OnCollisionEnter", [&](Component& c) { c.OnCollisionEnter(col); });
                    break;
                }
            }
        }
    }
}

// [SECTION] ray casts

void WorldImpl::SyncQueryPoses() {
    // Poses set since the last step count for queries; the flags stay for the step.
    RefreshLists();
    for (ColliderRec* rec : statics_) {
        const Transform& t = rec->entry->object->transform();
        if (!t.hasChanged()) continue;
        rec->object->setWorldTransform(ObjectPose(t) * rec->offset);
        world_->updateSingleAabb(rec->object);
    }
    for (BodyRec* b : bodies_) {
        const Transform& t = b->entry->object->transform();
        if (!t.hasChanged()) continue;
        const btTransform pose = ObjectPose(t) * b->offset;
        b->body->setWorldTransform(pose);
        b->body->setInterpolationWorldTransform(pose);
        world_->updateSingleAabb(b->body.get());
    }
}

bool WorldImpl::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance,
                        std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    const float len = glm::length(direction);
    if (!(len > 0) || !(maxDistance > 0) || !std::isfinite(len)) return false;
    const float distance = std::min(maxDistance, kMaxRayLength);
    const Vec3 dir = direction / len;
    SyncQueryPoses();

    struct Callback : btCollisionWorld::ClosestRayResultCallback {
        Callback(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
        std::uint32_t mask = 0;
        bool hitTriggers = true;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const auto* rec = static_cast<const ColliderRec*>(obj->getUserPointer());
            if (!rec) return false;
            const int layer = rec->collider->gameObject().layer();
            if (layer < 0 || layer >= 32 || !((mask >> layer) & 1u)) return false;
            if (rec->collider->isTrigger() && !hitTriggers) return false;
            return !PointInside(*obj->getCollisionShape(), obj->getWorldTransform(), m_rayFromWorld);
        }
    };
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * distance);
    Callback cb(from, to);
    cb.mask = layerMask;
    cb.hitTriggers = triggers == QueryTriggerInteraction::UseGlobal ? queriesHitTriggers
                                                                    : triggers == QueryTriggerInteraction::Collide;
    cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    world_->rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    if (hit) {
        const auto* rec = static_cast<const ColliderRec*>(cb.m_collisionObject->getUserPointer());
        hit->collider = rec->collider;
        hit->distance = cb.m_closestHitFraction * distance;
        hit->point = origin + dir * hit->distance;
        btVector3 n = cb.m_hitNormalWorld;
        if (n.length2() > 0) n.normalize();
        hit->normal = FromBt(n);
    }
    return true;
}

}  // namespace physics_detail

// [SECTION] PhysicsWorld

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<physics_detail::WorldImpl>()) {
    // Anything enabled before the system was added joins now, bodies after their colliders'
    // objects are known (the order does not matter for the result, only for the work).
    if (!Engine::Exists()) return;
    Object::ForEachObject([&](Object& o) {
        for (const auto& c : o.Components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (auto* col = dynamic_cast<Collider*>(c.get()))
                impl_->Register(*col);
            else if (auto* rb = dynamic_cast<Rigidbody*>(c.get()))
                impl_->Register(*rb);
        }
    });
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::FixedStep(float dt) { impl_->Step(dt); }

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance,
                           std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    return impl_->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

Vec3 PhysicsWorld::gravity() const { return impl_->gravity(); }
void PhysicsWorld::SetGravity(const Vec3& g) { impl_->SetGravity(g); }
bool PhysicsWorld::queriesHitTriggers() const { return impl_->queriesHitTriggers; }
void PhysicsWorld::SetQueriesHitTriggers(bool hit) { impl_->queriesHitTriggers = hit; }
std::uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }

}  // namespace engine
