#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <variant>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/BulletMemory.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"

namespace platform {
namespace {

constexpr float kMaxSubStep = 1.0f / 90;  // seconds
// An unbounded query is cut here so that Bullet gets finite end points (metres).
constexpr float kMaxQueryDistance = 1e5f;
// Bullet needs shapes with some size (metres).
constexpr float kMinSize = 1e-4f;
// Values of btCollisionObject::getUserIndex telling what its user pointer is; a parked object stands for nothing.
constexpr int kParkedObject = 0;
constexpr int kColliderObject = 1;
constexpr int kBodyObject = 2;
// Filtering is ours (layer matrix, triggers), so every proxy meets every other one in the broadphase. A parked proxy
// (its collider or body inactive) has group and mask 0 and meets none.
constexpr int kFilterGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kFilterMask = btBroadphaseProxy::AllFilter;

btVector3 Bt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
btQuaternion Bt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
Vector3 Gl(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
Quaternion Gl(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
btTransform Pose(const Vector3& position, const Quaternion& rotation) {
    return btTransform(Bt(rotation), Bt(position));
}

std::uint32_t LayerBit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }

bool SameDimensions(const Collider::WorldShape& a, const Collider::WorldShape& b) {
    return a.kind == b.kind && a.halfExtents == b.halfExtents && a.radius == b.radius &&
           a.halfSegment == b.halfSegment && a.axis == b.axis;
}

// Equal within float noise: a child collider's pose relative to its body is recomputed every frame the body moves.
bool SamePose(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
           std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1) < 1e-7f;
}

float Volume(const Collider::WorldShape& w) {
    constexpr float kPi = 3.14159265f;
    switch (w.kind) {
        case Collider::Shape::Kind::Box:
            return 8 * w.halfExtents.x * w.halfExtents.y * w.halfExtents.z;
        case Collider::Shape::Kind::Sphere:
            return 4.0f / 3 * kPi * w.radius * w.radius * w.radius;
        case Collider::Shape::Kind::Capsule:
            return kPi * w.radius * w.radius * (2 * w.halfSegment + 4.0f / 3 * w.radius);
    }
    return 0;
}

// Bullet scales velocity by (1 - damping)^seconds, so this makes it decay as exp(-drag * seconds).
btScalar Damping(float drag) { return drag > 0 ? 1 - std::exp(-drag) : 0; }

Vector3 GravityOf(const Rigidbody& rb) { return rb.useGravity ? Physics::gravity : Vector3(0); }

}  // namespace

struct PhysicsWorld::ColliderEntry {
    PhysicsWorld* owner = nullptr;
    Collider* collider = nullptr;
    std::uint64_t key = 0;  // the collider's creationIndex, which orders trigger pairs
    // The body it moves with: a solid collider is a child of its compound, a trigger keeps its own object.
    BodyEntry* body = nullptr;
    std::variant<std::monostate, btBoxShape, btSphereShape, btCapsuleShapeX, btCapsuleShape, btCapsuleShapeZ> storage;
    btCollisionShape* shape = nullptr;
    // In the Bullet world from its first placement on its own until the collider is destroyed; it stands for the
    // collider while `standalone` and is parked (filtered out of the broadphase) otherwise, so that switching the
    // collider off and on makes no new broadphase proxy.
    btCollisionObject object;
    bool registered = false;
    bool standalone = false;
    int childIndex = -1;  // in body->compound while not standalone
    // What the shape and placement were built from.
    bool isTrigger = false;
    int layer = 0;
    std::uint64_t version = 0;
    Collider::Shape settings;
    Vector3 centre{0};
    Collider::WorldShape placed;
    btTransform relative = btTransform::getIdentity();  // pose in the body's object frame, for children
    bool parked = false;                                 // the collider is inactive
    std::size_t index = 0;                               // in Impl::colliders, or Impl::parkedColliders if parked
};

struct PhysicsWorld::BodyEntry {
    Rigidbody* rb = nullptr;
    std::optional<btRigidBody> body;
    btCompoundShape compound{false};  // no child tree: bodies have few colliders and queries stay allocation-free
    btEmptyShape empty;               // the shape of a body without solid colliders
    std::vector<ColliderEntry*> children;  // children[i] is child i of compound
    // A body with one solid collider uses its shape directly: Bullet sweeps only convex bodies against tunnelling.
    bool direct = false;
    // Centre-of-mass frame in the object's frame; Bullet's body pose is the object's pose times this.
    btTransform principal = btTransform::getIdentity();
    btTransform principalInverse = btTransform::getIdentity();
    btTransform written = btTransform::getIdentity();  // Bullet pose last exchanged with the Transform
    // Once built the body stays in the Bullet world until its Rigidbody is destroyed; while parked it is filtered out
    // of the broadphase and out of the simulation.
    bool inWorld = false;
    bool parked = false;
    bool massDirty = true;
    // Settings the Bullet body was built with.
    bool kinematic = false;
    float mass = 1, drag = 0, angularDrag = 0;
    Vector3 gravity{0};
    std::uint64_t version = 0;
    std::size_t index = 0;  // in Impl::bodies, or Impl::parkedBodies if parked
};

namespace {

using ColliderEntry = PhysicsWorld::ColliderEntry;
using BodyEntry = PhysicsWorld::BodyEntry;

// Lets a proxy meet others in the broadphase again (its bounds are for the caller to refresh), or parks it.
void Admit(btCollisionObject& o, bool admitted, btBroadphaseInterface& broadphase, btDispatcher& dispatcher) {
    btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    proxy->m_collisionFilterGroup = admitted ? kFilterGroup : 0;
    proxy->m_collisionFilterMask = admitted ? kFilterMask : 0;
    if (admitted) return;
    broadphase.getOverlappingPairCache()->removeOverlappingPairsContainingProxy(proxy, &dispatcher);
    // A parked proxy waits in a far-off grid of its own cell, out of the way of queries and of the others' trees.
    constexpr btScalar kLot = 1e6f, kCell = 2;
    const int id = proxy->getUid();
    const btVector3 corner(kLot + kCell * static_cast<btScalar>(id % 256), -kLot, kCell * static_cast<btScalar>(id / 256));
    broadphase.setAabb(proxy, corner, corner + btVector3(1, 1, 1), &dispatcher);
}

const ColliderEntry* ColliderOf(const btCollisionObject* o) {
    return o->getUserIndex() == kColliderObject ? static_cast<const ColliderEntry*>(o->getUserPointer()) : nullptr;
}

const BodyEntry* BodyOfObject(const btCollisionObject* o) {
    return o->getUserIndex() == kBodyObject ? static_cast<const BodyEntry*>(o->getUserPointer()) : nullptr;
}

// The one collider an object stands for: its own, or the only one of a body that uses it directly.
const ColliderEntry* SoleColliderOf(const btCollisionObject* o) {
    if (const ColliderEntry* e = ColliderOf(o)) return e;
    const BodyEntry* b = BodyOfObject(o);
    return b && b->direct && !b->children.empty() && o->getCollisionShape() == b->children.front()->shape
               ? b->children.front()
               : nullptr;
}

// Calls f(entry, shape, world transform) for each collider a Bullet object stands for.
template <class F>
void ForEachShape(const btCollisionObject* o, F&& f) {
    if (const ColliderEntry* e = SoleColliderOf(o)) {
        f(*e, o->getCollisionShape(), o->getWorldTransform());
    } else if (const BodyEntry* b = BodyOfObject(o)) {
        if (o->getCollisionShape() != &b->compound) return;
        for (int i = 0; i < b->compound.getNumChildShapes(); ++i)
            f(*b->children[static_cast<std::size_t>(i)], b->compound.getChildShape(i),
              o->getWorldTransform() * b->compound.getChildTransform(i));
    }
}

// The collider a query hit: a body reports which child of its compound.
const ColliderEntry* EntryAt(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info) {
    if (const ColliderEntry* e = SoleColliderOf(o)) return e;
    const BodyEntry* b = BodyOfObject(o);
    if (!b || !info || o->getCollisionShape() != &b->compound) return nullptr;
    const int i = info->m_triangleIndex;
    return i >= 0 && i < static_cast<int>(b->children.size()) ? b->children[static_cast<std::size_t>(i)] : nullptr;
}

bool Admits(const ColliderEntry& e, std::uint32_t mask, bool triggers) {
    return (mask & LayerBit(e.collider->gameObject().layer)) && (triggers || !e.isTrigger);
}

// Child shapes of bodies meet only when their layers do; a shape without a collider (an empty body) meets all.
bool ShapesMeet(const btCollisionShape* a, const btCollisionShape* b) {
    const auto* ea = static_cast<const ColliderEntry*>(a->getUserPointer());
    const auto* eb = static_cast<const ColliderEntry*>(b->getUserPointer());
    return !ea || !eb || ea->owner->LayersCollide(ea->layer, eb->layer);
}

class Dispatcher final : public btCollisionDispatcher {
public:
    Dispatcher(btCollisionConfiguration* configuration, const PhysicsWorld& owner)
        : btCollisionDispatcher(configuration), owner_(owner) {}

    // Triggers are found by our own overlap pass, static things never push each other, and the layer matrix
    // applies here to single colliders (to the children of bodies through ShapesMeet).
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (!a->hasContactResponse() || !b->hasContactResponse()) return false;
        if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) return false;
        const ColliderEntry* ea = SoleColliderOf(a);
        const ColliderEntry* eb = SoleColliderOf(b);
        if (ea && eb && !owner_.LayersCollide(ea->layer, eb->layer)) return false;
        return btCollisionDispatcher::needsCollision(a, b);
    }

private:
    const PhysicsWorld& owner_;
};

// Counts the proxies it makes, so that tests can tell parking from removal.
class Broadphase final : public btDbvtBroadphase {
public:
    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* user,
                                   int group, int mask, btDispatcher* dispatcher) override {
        ++created;
        return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, user, group, mask, dispatcher);
    }
    std::size_t created = 0;
};

class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // Takes an object out of the world's lists, so the step no longer walks it, while its proxy stays in the
    // broadphase; Unshelve puts it back. Removing a shelved object destroys its proxy as usual.
    void Shelve(btCollisionObject& o) {
        const int i = o.getWorldArrayIndex();
        if (i < 0) return;
        m_collisionObjects.swap(i, m_collisionObjects.size() - 1);
        m_collisionObjects[i]->setWorldArrayIndex(i);
        m_collisionObjects.pop_back();
        o.setWorldArrayIndex(-1);
        if (btRigidBody* body = btRigidBody::upcast(&o)) m_nonStaticRigidBodies.remove(body);
    }
    void Unshelve(btCollisionObject& o) {
        if (o.getWorldArrayIndex() >= 0) return;
        o.setWorldArrayIndex(m_collisionObjects.size());
        m_collisionObjects.push_back(&o);
        // The same rule as addRigidBody's.
        if (btRigidBody* body = btRigidBody::upcast(&o); body && !body->isStaticObject())
            m_nonStaticRigidBodies.push_back(body);
    }

    // Exactly `count` sub-steps of `step` seconds; forces added before it act through all of them.
    void StepFixed(int count, btScalar step) {
        saveKinematicState(step * static_cast<btScalar>(count));
        applyGravity();
        for (int i = 0; i < count; ++i) {
            internalSingleStepSimulation(step);
            synchronizeMotionStates();
        }
        clearForces();
    }
};

// Whether a closest-points query found the shapes touching or overlapping.
class TouchResult final : public btManifoldResult {
public:
    using btManifoldResult::btManifoldResult;
    bool touching = false;
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
        if (depth <= 0) touching = true;
    }
};

class RayHits final : public btCollisionWorld::RayResultCallback {
public:
    // `range` is the ray's length in units.
    RayHits(std::uint32_t mask, bool triggers, float range) : mask_(mask), triggers_(triggers), range_(range) {
        // Bullet's default sub-simplex cast is millimetres off on round shapes.
        m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    const ColliderEntry* entry = nullptr;
    btVector3 normal{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (const ColliderEntry* e = ColliderOf(o)) return Admits(*e, mask_, triggers_);
        return BodyOfObject(o) != nullptr;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const ColliderEntry* e = EntryAt(r.m_collisionObject, r.m_localShapeInfo);
        if (!e || !Admits(*e, mask_, triggers_) || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        // The GJK cast reports some shapes that contain the origin as hit at its start; those are not hit.
        if (r.m_hitFraction * range_ < kStartSlop) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        entry = e;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }

private:
    static constexpr float kStartSlop = 1e-4f;  // units
    std::uint32_t mask_;
    bool triggers_;
    float range_;
};

class SweepHits final : public btCollisionWorld::ConvexResultCallback {
public:
    SweepHits(std::uint32_t mask, bool triggers) : mask_(mask), triggers_(triggers) {}

    const ColliderEntry* entry = nullptr;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (const ColliderEntry* e = ColliderOf(o)) return Admits(*e, mask_, triggers_);
        return BodyOfObject(o) != nullptr;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const ColliderEntry* e = EntryAt(r.m_hitCollisionObject, r.m_localShapeInfo);
        if (!e || !Admits(*e, mask_, triggers_) || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        entry = e;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        point = r.m_hitPointLocal;  // world space for sweeps
        return r.m_hitFraction;
    }

private:
    std::uint32_t mask_;
    bool triggers_;
};

class CollectProxies final : public btBroadphaseAabbCallback {
public:
    explicit CollectProxies(std::vector<const btCollisionObject*>& out) : out_(out) {}
    bool process(const btBroadphaseProxy* proxy) override {
        out_.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }

private:
    std::vector<const btCollisionObject*>& out_;
};

// Moves an entry from one list to another; the hole it leaves takes the last entry of its list.
template <class E>
void MoveEntry(E& e, std::vector<E*>& from, std::vector<E*>& to) {
    const std::size_t i = e.index;
    if (i + 1 != from.size()) {
        from[i] = from.back();
        from[i]->index = i;
    }
    from.pop_back();
    e.index = to.size();
    to.push_back(&e);
}

// Entries are made a slab at a time and never freed before the world, so first placements rarely allocate;
// `prepare` readies each new entry.
template <class E, class F>
void GrowSlab(std::vector<std::unique_ptr<E[]>>& slabs, std::vector<E*>& free, std::size_t slabSize, F prepare) {
    slabs.push_back(std::make_unique<E[]>(slabSize));
    for (std::size_t i = slabSize; i-- > 0;) {
        E& e = slabs.back()[i];
        prepare(e);
        e.index = free.size();
        free.push_back(&e);
    }
}

template <class E, class F>
E& FreeEntry(std::vector<std::unique_ptr<E[]>>& slabs, std::vector<E*>& free, std::size_t slabSize, F prepare) {
    if (free.empty()) GrowSlab(slabs, free, slabSize, prepare);
    return *free.back();
}

void PrepareCollider(PhysicsWorld::ColliderEntry&) {}
void PrepareBody(PhysicsWorld::BodyEntry& e) { e.children.reserve(8); }

Vector3 UnitOrZero(const btVector3& v) {
    const btScalar l = v.length();
    return l > 1e-12f ? Gl(v / l) : Vector3(0);
}

}  // namespace

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner);
    ~Impl();

    enum class Event : std::uint8_t { Enter, Stay, Exit };
    // A touching pair with at least one trigger; `first` is the lower creation index.
    struct Pair {
        std::uint64_t first, second;
        Ref<Collider> a, b;
        bool operator<(const Pair& o) const { return first != o.first ? first < o.first : second < o.second; }
        bool operator==(const Pair& o) const { return first == o.first && second == o.second; }
    };
    struct Notice {
        Event event;
        Pair pair;
        bool operator<(const Notice& o) const { return event != o.event ? event < o.event : pair < o.pair; }
    };

    // First, so that Bullet's memory comes from the pools before any Bullet object exists.
    struct Memory {
        Memory() { BulletMemory::Install(); }
    } memory;
    PhysicsWorld& self;
    btDefaultCollisionConfiguration configuration;
    Dispatcher dispatcher;
    Broadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld dynamics;

    std::array<std::uint32_t, 32> ignored{};  // bit b of row a: layers a and b neither collide nor trigger
    bool matrixChanged = false;
    bool bodiesDirty = false;

    std::vector<std::unique_ptr<ColliderEntry[]>> colliderSlabs;
    std::vector<std::unique_ptr<BodyEntry[]>> bodySlabs;
    std::vector<ColliderEntry*> colliders, parkedColliders, freeColliders;
    std::vector<BodyEntry*> bodies, parkedBodies, freeBodies;
    // Sorted by object; parked bodies keep their place and FindBody passes over them.
    std::vector<std::pair<const GameObject*, BodyEntry*>> bodyByObject;
    std::vector<ConstantForce*> constantForces;

    std::vector<Pair> pairs, found;  // sorted
    std::vector<Notice> notices;
    std::vector<btScalar> masses;
    std::vector<Collider*> scratch;
    std::vector<const btCollisionObject*> candidates;
    btSphereShape querySphere{1};
    btCollisionObject queryObject;
    btEmptyShape parkedShape;  // what a parked collider object holds, so it never points at a rebuilt shape

    static constexpr std::size_t kColliderSlab = 128, kBodySlab = 32;  // entries per slab
    void GrowColliders() { GrowSlab(colliderSlabs, freeColliders, kColliderSlab, PrepareCollider); }
    void GrowBodies() { GrowSlab(bodySlabs, freeBodies, kBodySlab, PrepareBody); }
    ColliderEntry& NewCollider();
    void ParkCollider(ColliderEntry& e);
    void UnparkCollider(ColliderEntry& e);
    void ReleaseCollider(ColliderEntry& e);
    BodyEntry& NewBody();
    void ParkBody(BodyEntry& b);
    void UnparkBody(BodyEntry& b);
    void ReleaseBody(BodyEntry& b);
    void RehomeCollidersOf(const BodyEntry& b);

    BodyEntry* BodyOn(const GameObject& go) const;  // active or parked
    void SetBodyOn(const GameObject& go, BodyEntry* b);
    BodyEntry* FindBody(const Transform& t) const;
    static btTransform ObjectPose(const BodyEntry& b);
    static btTransform RelativePose(const ColliderEntry& e, const BodyEntry& b);
    void BuildShape(ColliderEntry& e);
    void Place(ColliderEntry& e);
    void Unplace(ColliderEntry& e);
    void Replant(ColliderEntry& e);
    void MarkMassDirty(BodyEntry& b);
    void RebuildBody(BodyEntry& b);
    void EnsureBuilt(BodyEntry& b);
    void FlushBodies();
    void ForgetContacts(ColliderEntry& e);
    void ForgetAllContacts();

    void PushTransforms();
    void UpdateCollider(ColliderEntry& e);
    void UpdateBody(BodyEntry& b);
    void ApplyConstantForces();
    void WriteBack();

    bool ShapesTouch(const btCollisionObject* oa, const btCollisionShape* sa, const btTransform& ta,
                     const btCollisionObject* ob, const btCollisionShape* sb, const btTransform& tb);
    void DetectTriggers();
    void DispatchTriggers();
    void Deliver(Event event, const Ref<Collider>& self, const Ref<Collider>& other);
    void Send(Event event, const Ref<GameObject>& target, const Ref<Collider>& self, const Ref<Collider>& other);
};

PhysicsWorld::Impl::Impl(PhysicsWorld& owner)
    : self(owner),
      dispatcher(&configuration, owner),
      dynamics(&dispatcher, &broadphase, &solver, &configuration) {
    dynamics.setForceUpdateAllAabbs(false);
    dynamics.setGravity(btVector3(0, 0, 0));  // each body carries its own, see GravityOf
    gCompoundChildShapePairCallback = ShapesMeet;
    gCompoundCompoundChildShapePairCallback = ShapesMeet;
    colliders.reserve(256);
    parkedColliders.reserve(256);
    bodies.reserve(64);
    parkedBodies.reserve(64);
    bodyByObject.reserve(64);
    pairs.reserve(64);
    found.reserve(64);
    notices.reserve(64);
    candidates.reserve(64);
    queryObject.setCollisionShape(&querySphere);
}

PhysicsWorld::Impl::~Impl() {
    // Normally every collider and body has left when it was destroyed; whatever is left is let go here.
    for (auto* list : {&colliders, &parkedColliders})
        for (auto& e : *list) {
            if (e->registered) dynamics.removeCollisionObject(&e->object);
            e->registered = e->standalone = false;
            e->collider->entry_ = e->collider->parked_ = nullptr;
            e->collider->physics_ = nullptr;
        }
    for (auto* list : {&bodies, &parkedBodies})
        for (auto& b : *list) {
            if (b->inWorld) dynamics.removeRigidBody(&*b->body);
            b->inWorld = false;
            b->rb->entry_ = b->rb->parked_ = nullptr;
            b->rb->physics_ = nullptr;
        }
    for (ConstantForce* f : constantForces) f->physics_ = nullptr;
}

PhysicsWorld::ColliderEntry& PhysicsWorld::Impl::NewCollider() {
    ColliderEntry& e = FreeEntry(colliderSlabs, freeColliders, kColliderSlab, PrepareCollider);
    e.parked = false;
    MoveEntry(e, freeColliders, colliders);
    return e;
}

void PhysicsWorld::Impl::ParkCollider(ColliderEntry& e) {
    Unplace(e);
    e.parked = true;
    MoveEntry(e, colliders, parkedColliders);
}

void PhysicsWorld::Impl::UnparkCollider(ColliderEntry& e) {
    e.parked = false;
    MoveEntry(e, parkedColliders, colliders);
}

void PhysicsWorld::Impl::ReleaseCollider(ColliderEntry& e) {
    if (!e.parked) Unplace(e);
    if (e.registered) dynamics.removeCollisionObject(&e.object);
    e.registered = false;
    e.collider = nullptr;
    e.body = nullptr;
    e.shape = nullptr;
    e.storage.emplace<std::monostate>();
    e.object.setCollisionShape(nullptr);
    MoveEntry(e, e.parked ? parkedColliders : colliders, freeColliders);
    e.parked = false;
}

PhysicsWorld::BodyEntry& PhysicsWorld::Impl::NewBody() {
    BodyEntry& b = FreeEntry(bodySlabs, freeBodies, kBodySlab, PrepareBody);
    b.parked = false;
    MoveEntry(b, freeBodies, bodies);
    return b;
}

void PhysicsWorld::Impl::ParkBody(BodyEntry& b) {
    b.parked = true;  // FindBody passes over it from here on
    if (b.inWorld) {
        btRigidBody& body = *b.body;
        Admit(body, false, broadphase, dispatcher);
        body.setUserIndex(kParkedObject);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.clearForces();
        body.forceActivationState(DISABLE_SIMULATION);
        dynamics.Shelve(body);  // out of the step: no gravity, integration, sweeps or sleeping while parked
    }
    RehomeCollidersOf(b);
    MoveEntry(b, bodies, parkedBodies);
}

void PhysicsWorld::Impl::UnparkBody(BodyEntry& b) {
    b.parked = false;
    MoveEntry(b, parkedBodies, bodies);
    if (b.inWorld) {
        dynamics.Unshelve(*b.body);
        b.body->setUserIndex(kBodyObject);
    }
}

void PhysicsWorld::Impl::ReleaseBody(BodyEntry& b) {
    if (b.inWorld) dynamics.removeRigidBody(&*b.body);
    b.inWorld = false;
    if (BodyOn(b.rb->gameObject()) == &b) SetBodyOn(b.rb->gameObject(), nullptr);
    if (!b.parked) RehomeCollidersOf(b);
    b.body.reset();
    b.rb = nullptr;
    b.children.clear();
    b.principal = b.principalInverse = btTransform::getIdentity();
    b.direct = false;
    b.massDirty = true;
    MoveEntry(b, b.parked ? parkedBodies : bodies, freeBodies);
    b.parked = false;
}

// A body leaving: its colliders go on their own or to a body further up.
void PhysicsWorld::Impl::RehomeCollidersOf(const BodyEntry& b) {
    for (auto& e : colliders)
        if (e->body == &b) {
            Unplace(*e);
            Place(*e);
        }
}

PhysicsWorld::BodyEntry* PhysicsWorld::Impl::BodyOn(const GameObject& go) const {
    auto it = std::lower_bound(bodyByObject.begin(), bodyByObject.end(), &go,
                               [](const auto& entry, const GameObject* key) { return std::less<>()(entry.first, key); });
    return it != bodyByObject.end() && it->first == &go ? it->second : nullptr;
}

// Null takes the object off the list.
void PhysicsWorld::Impl::SetBodyOn(const GameObject& go, BodyEntry* b) {
    auto it = std::lower_bound(bodyByObject.begin(), bodyByObject.end(), &go,
                               [](const auto& entry, const GameObject* key) { return std::less<>()(entry.first, key); });
    const bool listed = it != bodyByObject.end() && it->first == &go;
    if (b && listed)
        it->second = b;
    else if (b)
        bodyByObject.insert(it, {&go, b});
    else if (listed)
        bodyByObject.erase(it);
}

PhysicsWorld::BodyEntry* PhysicsWorld::Impl::FindBody(const Transform& t) const {
    for (const Transform* p = &t; p; p = p->parent()) {
        BodyEntry* b = BodyOn(p->gameObject());
        if (b && !b->parked) return b;
    }
    return nullptr;
}

btTransform PhysicsWorld::Impl::ObjectPose(const BodyEntry& b) {
    const Transform& t = b.rb->transform();
    return Pose(t.position(), t.rotation());
}

btTransform PhysicsWorld::Impl::RelativePose(const ColliderEntry& e, const BodyEntry& b) {
    return ObjectPose(b).inverse() * Pose(e.placed.position, e.placed.rotation);
}

void PhysicsWorld::Impl::BuildShape(ColliderEntry& e) {
    const Collider::WorldShape& w = e.placed;
    switch (w.kind) {
        case Collider::Shape::Kind::Box: {
            const Vector3 half = glm::max(w.halfExtents, Vector3(kMinSize));
            auto& box = e.storage.emplace<btBoxShape>(Bt(half));
            // Bullet's margin lies inside the box; keep it well under the thinnest side.
            box.setMargin(std::min(box.getMargin(), 0.1f * std::min({half.x, half.y, half.z})));
            e.shape = &box;
            break;
        }
        case Collider::Shape::Kind::Sphere:
            e.shape = &e.storage.emplace<btSphereShape>(std::max(w.radius, kMinSize));
            break;
        case Collider::Shape::Kind::Capsule: {
            const btScalar r = std::max(w.radius, kMinSize);
            const btScalar h = 2 * w.halfSegment;
            if (w.axis == 0)
                e.shape = &e.storage.emplace<btCapsuleShapeX>(r, h);
            else if (w.axis == 2)
                e.shape = &e.storage.emplace<btCapsuleShapeZ>(r, h);
            else
                e.shape = &e.storage.emplace<btCapsuleShape>(r, h);
            break;
        }
    }
    e.shape->setUserPointer(&e);
}

void PhysicsWorld::Impl::Place(ColliderEntry& e) {
    e.body = FindBody(e.collider->transform());
    if (!e.body || e.isTrigger) {
        e.object.setCollisionShape(e.shape);
        e.object.setWorldTransform(Pose(e.placed.position, e.placed.rotation));
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (e.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        e.object.setCollisionFlags(flags);
        e.object.setUserPointer(&e);
        e.object.setUserIndex(kColliderObject);
        if (e.registered) {
            dynamics.Unshelve(e.object);
            Admit(e.object, true, broadphase, dispatcher);
            dynamics.updateSingleAabb(&e.object);
        } else {
            dynamics.addCollisionObject(&e.object, kFilterGroup, kFilterMask);
            e.registered = true;
        }
        // Asleep, so the world never refreshes its bounds by itself: only our moves do.
        e.object.forceActivationState(ISLAND_SLEEPING);
        e.standalone = true;
        return;
    }
    BodyEntry& b = *e.body;
    e.relative = RelativePose(e, b);
    e.childIndex = static_cast<int>(b.children.size());
    b.children.push_back(&e);
    b.compound.addChildShape(b.principalInverse * e.relative, e.shape);
    MarkMassDirty(b);
}

void PhysicsWorld::Impl::Unplace(ColliderEntry& e) {
    if (e.standalone) {
        // Parked rather than removed: its proxy stays in the broadphase for the next placement on its own.
        Admit(e.object, false, broadphase, dispatcher);
        e.object.setUserIndex(kParkedObject);
        e.object.setCollisionShape(&parkedShape);
        dynamics.Shelve(e.object);
        e.standalone = false;
    } else if (e.body && e.childIndex >= 0) {
        BodyEntry& b = *e.body;
        if (b.direct) {
            // The shape may be rebuilt or freed before the body is: the body lets go of it now.
            if (b.inWorld) dynamics.getPairCache()->cleanProxyFromPairs(b.body->getBroadphaseHandle(), &dispatcher);
            b.body->setCollisionShape(&b.empty);
            b.direct = false;
        }
        const auto i = static_cast<std::size_t>(e.childIndex);
        // Bullet moves the last child into the hole; the list follows.
        b.compound.removeChildShapeByIndex(e.childIndex);
        ColliderEntry* last = b.children.back();
        b.children[i] = last;
        last->childIndex = e.childIndex;
        b.children.pop_back();
        MarkMassDirty(b);
    }
    e.childIndex = -1;
    e.body = nullptr;
}

void PhysicsWorld::Impl::Replant(ColliderEntry& e) {
    if (FindBody(e.collider->transform()) == e.body) return;
    Unplace(e);
    Place(e);
}

void PhysicsWorld::Impl::MarkMassDirty(BodyEntry& b) {
    b.massDirty = true;
    bodiesDirty = true;
}

void PhysicsWorld::Impl::RebuildBody(BodyEntry& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    // Bullet keeps static and moving bodies on separate lists, so only a change of kind takes the body out.
    if (b.inWorld && rb.isKinematic != b.kinematic) {
        dynamics.removeRigidBody(&body);
        b.inWorld = false;
    }
    b.kinematic = rb.isKinematic;
    if (!(rb.mass > 0)) Log::Warning("Rigidbody on \"", rb.name(), "\": mass must be above 0, got ", rb.mass);
    b.mass = std::max(rb.mass, 1e-6f);
    btVector3 inertia(0, 0, 0);
    const std::size_t n = b.children.size();
    b.direct = false;
    if (n == 0) {
        b.principal.setIdentity();
        body.setCollisionShape(&b.empty);
    } else if (n == 1) {
        ColliderEntry& only = *b.children.front();
        b.principal = only.relative;
        only.shape->calculateLocalInertia(b.mass, inertia);
        body.setCollisionShape(only.shape);
        b.direct = true;
    } else {
        // Mass spreads over the colliders by volume; the body turns about their common centre of mass.
        masses.resize(n);
        btScalar total = 0;
        for (std::size_t i = 0; i < n; ++i) total += masses[i] = Volume(b.children[i]->placed);
        for (std::size_t i = 0; i < n; ++i)
            masses[i] = total > 0 ? b.mass * masses[i] / total : b.mass / static_cast<btScalar>(n);
        for (std::size_t i = 0; i < n; ++i)
            b.compound.updateChildTransform(static_cast<int>(i), b.children[i]->relative, false);
        b.compound.calculatePrincipalAxisTransform(masses.data(), b.principal, inertia);
        const btTransform inverse = b.principal.inverse();
        for (std::size_t i = 0; i < n; ++i)
            b.compound.updateChildTransform(static_cast<int>(i), inverse * b.children[i]->relative, false);
        b.compound.recalculateLocalAabb();
        body.setCollisionShape(&b.compound);
    }
    b.principalInverse = b.principal.inverse();

    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT;
    } else {
        body.setMassProps(b.mass, inertia);
    }
    body.setCollisionFlags(flags);
    body.updateInertiaTensor();

    b.drag = rb.drag;
    b.angularDrag = rb.angularDrag;
    body.setDamping(Damping(rb.drag), Damping(rb.angularDrag));
    b.gravity = GravityOf(rb);
    body.setGravity(Bt(b.gravity));  // after the mass: Bullet stores gravity as a force

    // Fast small bodies sweep instead of passing through thin walls between sub-steps.
    btScalar ccd = 0;
    if (!b.kinematic && n > 0) {
        btVector3 lo, hi;
        body.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 size = hi - lo;
        ccd = 0.5f * std::min({size.x(), size.y(), size.z()});
    }
    body.setCcdMotionThreshold(ccd);
    body.setCcdSweptSphereRadius(0.8f * ccd);

    const btTransform pose = ObjectPose(b) * b.principal;
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    b.written = pose;
    if (b.inWorld) {
        // Contacts made with the old shape and mass must not linger, as if the body had been added anew.
        Admit(body, true, broadphase, dispatcher);
        dynamics.getPairCache()->cleanProxyFromPairs(body.getBroadphaseHandle(), &dispatcher);
        dynamics.updateSingleAabb(&body);
    } else {
        dynamics.addRigidBody(&body, kFilterGroup, kFilterMask);
        b.inWorld = true;
    }
    body.setUserIndex(kBodyObject);
    body.forceActivationState(b.kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    body.setDeactivationTime(0);
    b.version = rb.transform().version();
    b.massDirty = false;
}

void PhysicsWorld::Impl::EnsureBuilt(BodyEntry& b) {
    if (b.rb->isKinematic != b.kinematic || std::max(b.rb->mass, 1e-6f) != b.mass) b.massDirty = true;
    if (b.massDirty) RebuildBody(b);
}

void PhysicsWorld::Impl::FlushBodies() {
    if (!bodiesDirty) return;
    bodiesDirty = false;
    for (auto& b : bodies)
        if (b->massDirty) RebuildBody(*b);
}

void PhysicsWorld::Impl::ForgetContacts(ColliderEntry& e) {
    btBroadphaseProxy* proxy = nullptr;
    if (e.standalone)
        proxy = e.object.getBroadphaseHandle();
    else if (e.body && e.body->inWorld)
        proxy = e.body->body->getBroadphaseHandle();
    if (proxy) dynamics.getPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
}

void PhysicsWorld::Impl::ForgetAllContacts() {
    btOverlappingPairCache* cache = dynamics.getPairCache();
    btBroadphasePairArray& all = cache->getOverlappingPairArray();
    for (int i = 0; i < all.size(); ++i) cache->cleanOverlappingPair(all[i], &dispatcher);
}

void PhysicsWorld::Impl::PushTransforms() {
    if (matrixChanged) {
        // Contacts made under the old matrix must not linger in the solver.
        ForgetAllContacts();
        matrixChanged = false;
    }
    for (auto& e : colliders) UpdateCollider(*e);
    for (auto& b : bodies) UpdateBody(*b);
    bodiesDirty = false;
}

void PhysicsWorld::Impl::UpdateCollider(ColliderEntry& e) {
    Collider& c = *e.collider;
    const int layer = c.gameObject().layer;
    if (layer != e.layer) {
        e.layer = layer;
        ForgetContacts(e);
    }
    const std::uint64_t version = c.transform().version();
    const Collider::Shape settings = c.shape();
    if (version == e.version && settings == e.settings && c.center == e.centre && c.isTrigger == e.isTrigger) return;
    const bool moved = version != e.version;
    e.version = version;
    e.settings = settings;
    e.centre = c.center;
    const Collider::WorldShape placed = c.worldShape();
    const bool reshaped = !SameDimensions(placed, e.placed);
    e.placed = placed;
    // A move may also be a new parent, hence a new body.
    BodyEntry* body = moved ? FindBody(c.transform()) : e.body;
    if (reshaped || body != e.body || c.isTrigger != e.isTrigger) {
        Unplace(e);
        e.isTrigger = c.isTrigger;
        if (reshaped) BuildShape(e);
        Place(e);
        return;
    }
    if (e.standalone) {
        e.object.setWorldTransform(Pose(placed.position, placed.rotation));
        dynamics.updateSingleAabb(&e.object);
    } else {
        BodyEntry& b = *e.body;
        const btTransform relative = RelativePose(e, b);
        if (SamePose(relative, e.relative)) return;
        e.relative = relative;
        if (b.direct && !b.massDirty) {
            // The body's frame is its one collider's, so the body moves with it.
            b.principal = relative;
            b.principalInverse = relative.inverse();
            const btTransform pose = ObjectPose(b) * b.principal;
            b.body->setWorldTransform(pose);
            if (!b.kinematic) b.body->setInterpolationWorldTransform(pose);
            b.written = pose;
        } else {
            // The centre of mass stays where it was; only a change of shape moves it.
            b.compound.updateChildTransform(e.childIndex, b.principalInverse * relative, true);
        }
        if (b.inWorld) dynamics.updateSingleAabb(&*b.body);
    }
}

void PhysicsWorld::Impl::UpdateBody(BodyEntry& b) {
    Rigidbody& rb = *b.rb;
    EnsureBuilt(b);
    btRigidBody& body = *b.body;
    if (rb.drag != b.drag || rb.angularDrag != b.angularDrag) {
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
        body.setDamping(Damping(rb.drag), Damping(rb.angularDrag));
    }
    const Vector3 gravity = GravityOf(rb);
    if (gravity != b.gravity) {
        b.gravity = gravity;
        body.setGravity(Bt(gravity));
        if (!b.kinematic) body.activate(true);
    }
    const std::uint64_t version = rb.transform().version();
    if (version == b.version) return;
    // Game code moved it: a kinematic body gets there through the step (and gets the velocity of the move),
    // a dynamic one is teleported.
    b.version = version;
    const btTransform pose = ObjectPose(b) * b.principal;
    body.setWorldTransform(pose);
    if (!b.kinematic) {
        body.setInterpolationWorldTransform(pose);
        body.activate(true);
    }
    b.written = pose;
    dynamics.updateSingleAabb(&body);
}

void PhysicsWorld::Impl::ApplyConstantForces() {
    for (ConstantForce* f : constantForces) {
        Rigidbody* rb = f->GetComponent<Rigidbody>();
        if (!rb || !rb->entry_ || rb->entry_->kinematic) continue;
        btRigidBody& body = *rb->entry_->body;
        const Quaternion rotation = rb->transform().rotation();
        const Vector3 force = f->force + rotation * f->relativeForce;
        const Vector3 torque = f->torque + rotation * f->relativeTorque;
        if (force != Vector3(0) || torque != Vector3(0)) body.activate(true);
        body.applyCentralForce(Bt(force));
        body.applyTorque(Bt(torque));
    }
}

void PhysicsWorld::Impl::WriteBack() {
    for (auto& bp : bodies) {
        BodyEntry& b = *bp;
        if (b.kinematic || !b.inWorld) continue;
        const btTransform& pose = b.body->getWorldTransform();
        if (pose == b.written) continue;  // asleep or at rest
        b.written = pose;
        const btTransform object = pose * b.principalInverse;
        Transform& t = b.rb->transform();
        t.SetPositionAndRotation(Gl(object.getOrigin()), Gl(object.getRotation()));
        b.version = t.version();
    }
    // Triggers riding on dynamic bodies follow them now.
    for (auto& e : colliders)
        if (e->standalone && e->body && !e->body->kinematic) UpdateCollider(*e);
}

bool PhysicsWorld::Impl::ShapesTouch(const btCollisionObject* oa, const btCollisionShape* sa, const btTransform& ta,
                                     const btCollisionObject* ob, const btCollisionShape* sb,
                                     const btTransform& tb) {
    btVector3 aMin, aMax, bMin, bMax;
    sa->getAabb(ta, aMin, aMax);
    sb->getAabb(tb, bMin, bMax);
    if (!TestAabbAgainstAabb2(aMin, aMax, bMin, bMax)) return false;
    btCollisionObjectWrapper wa(nullptr, sa, oa, ta, -1, -1);
    btCollisionObjectWrapper wb(nullptr, sb, ob, tb, -1, -1);
    btCollisionAlgorithm* algorithm = dispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
    if (!algorithm) return false;
    TouchResult result(&wa, &wb);
    algorithm->processCollision(&wa, &wb, dynamics.getDispatchInfo(), &result);
    // Algorithms come from the dispatcher's pool: this allocates nothing once warm.
    algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(algorithm);
    return result.touching;
}

void PhysicsWorld::Impl::DetectTriggers() {
    found.clear();
    btBroadphasePairArray& all = dynamics.getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < all.size(); ++i) {
        const btBroadphaseProxy* pa = all[i].m_pProxy0;
        const btBroadphaseProxy* pb = all[i].m_pProxy1;
        const auto* oa = static_cast<const btCollisionObject*>(pa->m_clientObject);
        const auto* ob = static_cast<const btCollisionObject*>(pb->m_clientObject);
        // Triggers always have objects of their own, so a pair without one has no trigger in it.
        const ColliderEntry* ca = ColliderOf(oa);
        const ColliderEntry* cb = ColliderOf(ob);
        if (!(ca && ca->isTrigger) && !(cb && cb->isTrigger)) continue;
        if (!TestAabbAgainstAabb2(pa->m_aabbMin, pa->m_aabbMax, pb->m_aabbMin, pb->m_aabbMax)) continue;
        ForEachShape(oa, [&](const ColliderEntry& ea, const btCollisionShape* sa, const btTransform& ta) {
            ForEachShape(ob, [&](const ColliderEntry& eb, const btCollisionShape* sb, const btTransform& tb) {
                if (!ea.isTrigger && !eb.isTrigger) return;
                if (ea.body && ea.body == eb.body) return;  // parts of one body never trigger each other
                if (!self.LayersCollide(ea.layer, eb.layer)) return;
                if (!ShapesTouch(oa, sa, ta, ob, sb, tb)) return;
                const bool aFirst = ea.key < eb.key;
                const ColliderEntry& lo = aFirst ? ea : eb;
                const ColliderEntry& hi = aFirst ? eb : ea;
                found.push_back(Pair{lo.key, hi.key, Ref<Collider>(lo.collider), Ref<Collider>(hi.collider)});
            });
        });
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
}

void PhysicsWorld::Impl::DispatchTriggers() {
    // Both lists are sorted, so one walk tells new, kept and gone pairs apart.
    notices.clear();
    std::size_t i = 0, j = 0;
    while (i < pairs.size() || j < found.size()) {
        if (j == found.size() || (i < pairs.size() && pairs[i] < found[j])) {
            notices.push_back(Notice{Event::Exit, pairs[i++]});
        } else if (i == pairs.size() || found[j] < pairs[i]) {
            notices.push_back(Notice{Event::Enter, found[j++]});
        } else {
            notices.push_back(Notice{Event::Stay, found[j++]});
            ++i;
        }
    }
    // Committed before the callbacks so that a collider they disable leaves the list silently.
    pairs.swap(found);
    std::sort(notices.begin(), notices.end());
    for (const Notice& n : notices) {
        Deliver(n.event, n.pair.a, n.pair.b);
        Deliver(n.event, n.pair.b, n.pair.a);
    }
}

void PhysicsWorld::Impl::Deliver(Event event, const Ref<Collider>& selfCollider, const Ref<Collider>& other) {
    Collider* s = selfCollider.get();
    if (!s || !s->entry_ || !other || !other->entry_) return;
    GameObject& own = s->gameObject();
    Rigidbody* rb = s->attachedRigidbody();
    const Ref<GameObject> bodyObject(rb && &rb->gameObject() != &own ? &rb->gameObject() : nullptr);
    Send(event, Ref<GameObject>(&own), selfCollider, other);
    if (bodyObject) Send(event, bodyObject, selfCollider, other);
}

void PhysicsWorld::Impl::Send(Event event, const Ref<GameObject>& target, const Ref<Collider>& selfCollider,
                              const Ref<Collider>& other) {
    // Callbacks may add, disable or destroy anything: everything is looked up again before each call.
    for (std::size_t i = 0;; ++i) {
        GameObject* go = target.get();
        Collider* s = selfCollider.get();
        Collider* o = other.get();
        if (!go || !s || !s->entry_ || !o || !o->entry_ || i >= go->components().size()) return;
        Component& c = *go->components()[i];
        switch (event) {
            case Event::Enter: c.OnTriggerEnter(*o); break;
            case Event::Stay: c.OnTriggerStay(*o); break;
            case Event::Exit: c.OnTriggerExit(*o); break;
        }
    }
}

PhysicsWorld::PhysicsWorld(World&) : impl_(std::make_unique<Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::OnPhysics(World&) {
    Impl& m = *impl_;
    m.PushTransforms();
    const float dt = Time::deltaTime();
    if (dt > 0) {
        m.ApplyConstantForces();
        const int steps = std::max(1, static_cast<int>(std::ceil(dt / kMaxSubStep - 1e-3f)));
        m.dynamics.StepFixed(steps, dt / static_cast<float>(steps));
        m.WriteBack();
        m.dynamics.updateAabbs();
    } else {
        // Stopped time: forces of this frame have nothing to act over, and kinematic moves are teleports.
        m.dynamics.clearForces();
        for (auto& b : m.bodies)
            if (b->kinematic && b->inWorld) b->body->setInterpolationWorldTransform(b->body->getWorldTransform());
    }
    m.broadphase.calculateOverlappingPairs(&m.dispatcher);
    m.DetectTriggers();
    m.DispatchTriggers();
}

void PhysicsWorld::SyncTransforms() { impl_->PushTransforms(); }

void PhysicsWorld::Reserve(std::size_t bodies, std::size_t colliders) {
    Impl& m = *impl_;
    auto made = [](const auto& slabs, std::size_t slab) { return slabs.size() * slab; };
    while (made(m.bodySlabs, Impl::kBodySlab) < bodies) m.GrowBodies();
    while (made(m.colliderSlabs, Impl::kColliderSlab) < colliders) m.GrowColliders();
    // Entries move between these lists as they are switched on and off; each can hold them all.
    for (auto* list : {&m.bodies, &m.parkedBodies, &m.freeBodies}) list->reserve(bodies);
    for (auto* list : {&m.colliders, &m.parkedColliders, &m.freeColliders}) list->reserve(colliders);
    m.bodyByObject.reserve(bodies);
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
        Log::Error("Physics::IgnoreLayerCollision: layers must be 0..31, got ", layerA, " and ", layerB);
        return;
    }
    auto& rows = impl_->ignored;
    const auto a = static_cast<std::size_t>(layerA), b = static_cast<std::size_t>(layerB);
    if (ignore) {
        rows[a] |= 1u << layerB;
        rows[b] |= 1u << layerA;
    } else {
        rows[a] &= ~(1u << layerB);
        rows[b] &= ~(1u << layerA);
    }
    impl_->matrixChanged = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const { return !LayersCollide(layerA, layerB); }

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
    if (layerA < 0 || layerA > 31) return true;
    return !(impl_->ignored[static_cast<std::size_t>(layerA)] & LayerBit(layerB));
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
                           int layerMask, bool hitTriggers) {
    const float length = glm::length(direction);
    if (!(length > 1e-12f) || !(maxDistance > 0)) return false;
    Impl& m = *impl_;
    m.FlushBodies();
    const Vector3 unit = direction / length;
    const float range = std::min(maxDistance, kMaxQueryDistance);
    const btVector3 from = Bt(origin), to = Bt(origin + unit * range);
    RayHits hits(static_cast<std::uint32_t>(layerMask), hitTriggers, range);
    m.dynamics.rayTest(from, to, hits);
    if (!hits.entry) return false;
    hit.collider = hits.entry->collider;
    hit.distance = hits.m_closestHitFraction * range;
    hit.point = origin + unit * hit.distance;
    hit.normal = UnitOrZero(hits.normal);
    return true;
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                              RaycastHit& hit, int layerMask, bool hitTriggers) {
    const float length = glm::length(direction);
    if (!(length > 1e-12f) || !(maxDistance > 0) || !(radius > 0)) return false;
    Impl& m = *impl_;
    m.FlushBodies();
    const Vector3 unit = direction / length;
    const float range = std::min(maxDistance, kMaxQueryDistance);
    m.querySphere.setUnscaledRadius(radius);
    const btTransform from(btQuaternion::getIdentity(), Bt(origin));
    const btTransform to(btQuaternion::getIdentity(), Bt(origin + unit * range));
    SweepHits hits(static_cast<std::uint32_t>(layerMask), hitTriggers);
    m.dynamics.convexSweepTest(&m.querySphere, from, to, hits);
    if (!hits.entry) return false;
    hit.collider = hits.entry->collider;
    hit.distance = hits.m_closestHitFraction * range;
    hit.point = Gl(hits.point);
    hit.normal = UnitOrZero(hits.normal);
    return true;
}

int PhysicsWorld::OverlapSphere(const Vector3& centre, float radius, std::vector<Collider*>* out, int layerMask,
                                bool hitTriggers) {
    if (!(radius >= 0)) return 0;
    Impl& m = *impl_;
    m.FlushBodies();
    m.querySphere.setUnscaledRadius(std::max(radius, kMinSize));
    const btTransform pose(btQuaternion::getIdentity(), Bt(centre));
    m.queryObject.setWorldTransform(pose);
    btVector3 lo, hi;
    m.querySphere.getAabb(pose, lo, hi);
    m.candidates.clear();
    CollectProxies collect(m.candidates);
    m.broadphase.aabbTest(lo, hi, collect);
    const auto mask = static_cast<std::uint32_t>(layerMask);
    const std::size_t start = out ? out->size() : 0;
    int count = 0;
    for (const btCollisionObject* o : m.candidates) {
        ForEachShape(o, [&](const ColliderEntry& e, const btCollisionShape* shape, const btTransform& t) {
            if ((!out && count > 0) || !Admits(e, mask, hitTriggers)) return;
            if (!m.ShapesTouch(&m.queryObject, &m.querySphere, pose, o, shape, t)) return;
            ++count;
            if (out) out->push_back(e.collider);
        });
        if (!out && count > 0) break;
    }
    if (out)
        std::sort(out->begin() + static_cast<std::ptrdiff_t>(start), out->end(),
                  [](const Collider* a, const Collider* b) { return a->creationIndex() < b->creationIndex(); });
    return count;
}

std::size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }

std::size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }

std::size_t PhysicsWorld::proxiesCreated() const { return impl_->broadphase.created; }

void PhysicsWorld::Add(Collider& c) {
    if (c.entry_) return;
    Impl& m = *impl_;
    ColliderEntry* parked = c.parked_;
    ColliderEntry& e = parked ? *parked : m.NewCollider();
    const Collider::WorldShape placed = c.worldShape();
    const bool rebuild = !parked || !SameDimensions(placed, e.placed);
    if (parked) m.UnparkCollider(e);
    e.owner = this;
    e.collider = &c;
    e.key = c.creationIndex();
    e.isTrigger = c.isTrigger;
    e.layer = c.gameObject().layer;
    e.version = c.transform().version();
    e.settings = c.shape();
    e.centre = c.center;
    e.placed = placed;
    if (rebuild) m.BuildShape(e);
    m.Place(e);
    c.physics_ = this;
    c.parked_ = nullptr;
    c.entry_ = &e;
}

// Leaving is silent: the collider's pairs are dropped without an exit.
void PhysicsWorld::Park(Collider& c) {
    ColliderEntry* e = c.entry_;
    if (!e) return;
    Impl& m = *impl_;
    c.entry_ = nullptr;
    c.parked_ = e;
    const std::uint64_t key = e->key;
    std::erase_if(m.pairs, [key](const Impl::Pair& p) { return p.first == key || p.second == key; });
    m.ParkCollider(*e);
}

void PhysicsWorld::Remove(Collider& c) {
    Park(c);
    ColliderEntry* e = c.parked_;
    c.parked_ = nullptr;
    c.physics_ = nullptr;
    if (e) impl_->ReleaseCollider(*e);
}

void PhysicsWorld::Add(Rigidbody& rb) {
    if (rb.entry_) return;
    Impl& m = *impl_;
    if (BodyEntry* parked = rb.parked_) {
        rb.parked_ = nullptr;
        m.UnparkBody(*parked);
        Restore(rb, *parked);
        return;
    }
    if (BodyEntry* listed = m.BodyOn(rb.gameObject())) {
        BodyEntry& other = *listed;
        if (!other.parked) {
            Log::Warning("\"", rb.name(), "\" has a second Rigidbody; only the first one moves it");
            return;
        }
        // An inactive Rigidbody of the same object gives way to this one.
        Rigidbody& previous = *other.rb;
        previous.parked_ = nullptr;
        previous.physics_ = nullptr;
        m.ReleaseBody(other);
    }
    BodyEntry& b = m.NewBody();
    b.rb = &rb;
    b.body.emplace(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, &b.empty));
    btRigidBody& body = *b.body;
    body.setUserPointer(&b);
    body.setUserIndex(kBodyObject);
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // Metres and radians per second; Bullet's defaults would put slowly sliding bodies to sleep.
    body.setSleepingThresholds(0.1f, 0.1f);
    m.SetBodyOn(rb.gameObject(), &b);
    Restore(rb, b);
}

void PhysicsWorld::Restore(Rigidbody& rb, BodyEntry& b) {
    Impl& m = *impl_;
    b.body->setLinearVelocity(Bt(rb.velocity_));
    b.body->setAngularVelocity(Bt(rb.angularVelocity_));
    rb.entry_ = &b;
    rb.physics_ = this;
    // Colliders below it that were static or belonged to a body further up are its own now.
    m.scratch.clear();
    rb.gameObject().GetComponentsInChildren<Collider>(m.scratch);
    for (Collider* c : m.scratch)
        if (c->entry_) m.Replant(*c->entry_);
    m.RebuildBody(b);
}

void PhysicsWorld::Park(Rigidbody& rb) {
    BodyEntry* b = rb.entry_;
    if (!b) return;
    rb.entry_ = nullptr;
    rb.parked_ = b;
    rb.velocity_ = Gl(b->body->getLinearVelocity());
    rb.angularVelocity_ = Gl(b->body->getAngularVelocity());
    impl_->ParkBody(*b);
}

void PhysicsWorld::Remove(Rigidbody& rb) {
    Park(rb);
    BodyEntry* b = rb.parked_;
    rb.parked_ = nullptr;
    rb.physics_ = nullptr;
    if (b) impl_->ReleaseBody(*b);
}

void PhysicsWorld::Add(ConstantForce& f) {
    if (f.physics_) return;
    impl_->constantForces.push_back(&f);
    f.physics_ = this;
}

void PhysicsWorld::Remove(ConstantForce& f) {
    std::erase(impl_->constantForces, &f);
    f.physics_ = nullptr;
}

Rigidbody* PhysicsWorld::BodyOf(const ColliderEntry& e) const { return e.body ? e.body->rb : nullptr; }

Vector3 PhysicsWorld::Velocity(const BodyEntry& b) const { return Gl(b.body->getLinearVelocity()); }

void PhysicsWorld::SetVelocity(BodyEntry& b, const Vector3& v) {
    if (b.kinematic) return;
    b.body->setLinearVelocity(Bt(v));
    b.body->activate(true);
}

Vector3 PhysicsWorld::AngularVelocity(const BodyEntry& b) const { return Gl(b.body->getAngularVelocity()); }

void PhysicsWorld::SetAngularVelocity(BodyEntry& b, const Vector3& w) {
    if (b.kinematic) return;
    b.body->setAngularVelocity(Bt(w));
    b.body->activate(true);
}

Vector3 PhysicsWorld::CenterOfMass(const BodyEntry& b) const {
    impl_->FlushBodies();
    // From the Transform rather than Bullet, so a move made since the last step counts.
    return Gl((Impl::ObjectPose(b) * b.principal).getOrigin());
}

void PhysicsWorld::ApplyForce(BodyEntry& b, const Vector3& force, ForceMode mode) {
    impl_->EnsureBuilt(b);
    if (b.kinematic) return;
    btRigidBody& body = *b.body;
    body.activate(true);
    switch (mode) {
        case ForceMode::Force: body.applyCentralForce(Bt(force)); break;
        case ForceMode::Acceleration: body.applyCentralForce(Bt(force) * b.mass); break;
        case ForceMode::Impulse: body.applyCentralImpulse(Bt(force)); break;
        case ForceMode::VelocityChange: body.setLinearVelocity(body.getLinearVelocity() + Bt(force)); break;
    }
}

void PhysicsWorld::ApplyForceAtPosition(BodyEntry& b, const Vector3& force, const Vector3& position,
                                        ForceMode mode) {
    impl_->EnsureBuilt(b);
    if (b.kinematic) return;
    btRigidBody& body = *b.body;
    body.activate(true);
    const btVector3 arm = Bt(position) - body.getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force: body.applyForce(Bt(force), arm); break;
        case ForceMode::Acceleration: body.applyForce(Bt(force) * b.mass, arm); break;
        case ForceMode::Impulse: body.applyImpulse(Bt(force), arm); break;
        case ForceMode::VelocityChange: body.applyImpulse(Bt(force) * b.mass, arm); break;
    }
}

void PhysicsWorld::ApplyTorque(BodyEntry& b, const Vector3& torque, ForceMode mode) {
    impl_->EnsureBuilt(b);
    if (b.kinematic) return;
    btRigidBody& body = *b.body;
    body.activate(true);
    switch (mode) {
        case ForceMode::Force: body.applyTorque(Bt(torque)); break;
        case ForceMode::Impulse: body.applyTorqueImpulse(Bt(torque)); break;
        case ForceMode::VelocityChange: body.setAngularVelocity(body.getAngularVelocity() + Bt(torque)); break;
        case ForceMode::Acceleration: {
            // Torque = world inertia tensor times the angular acceleration.
            const btMatrix3x3& r = body.getWorldTransform().getBasis();
            body.applyTorque(r * ((r.transpose() * Bt(torque)) * body.getLocalInertia()));
            break;
        }
    }
}

void PhysicsWorld::Sleep(BodyEntry& b) {
    if (!b.kinematic) b.body->setActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::WakeUp(BodyEntry& b) { b.body->activate(true); }

bool PhysicsWorld::IsSleeping(const BodyEntry& b) const { return b.body->getActivationState() == ISLAND_SLEEPING; }

}  // namespace platform
