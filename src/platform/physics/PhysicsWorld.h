#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/core/Types.h"
#include "platform/core/WorldSystem.h"

namespace platform {

class Collider;
class ConstantForce;
class Rigidbody;
class World;
struct RaycastHit;
enum class ForceMode;

// The simulation of one World. Each frame (stage 3) it pushes moved Transforms of static colliders and kinematic
// bodies, steps dynamic bodies by the scaled frame time in equal sub-steps of at most 1/90 s, writes their poses
// back, and sends OnTriggerEnter/Stay/Exit for the pairs in which at least one collider is a trigger: all enters,
// then stays, then exits, each in the creation order of the pair's colliders.
class PhysicsWorld final : public WorldSystem {
public:
    struct ColliderEntry;  // a collider's state in the simulation
    struct BodyEntry;      // a rigidbody's state in the simulation

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void OnPhysics(World& world) override;

    // The layer collision matrix; everything collides in a new World.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    bool LayersCollide(int layerA, int layerB) const;

    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit, int layerMask,
                 bool hitTriggers);
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                    RaycastHit& hit, int layerMask, bool hitTriggers);
    // Appends the touching colliders in creation order when `out` is given; without it stops at the first.
    int OverlapSphere(const Vector3& centre, float radius, std::vector<Collider*>* out, int layerMask,
                      bool hitTriggers);
    // Pushes Transforms moved since the last step so queries see them now.
    void SyncTransforms();
    // Room for this many bodies and colliders in all, so that those first switched on in play allocate nothing.
    void Reserve(std::size_t bodies, std::size_t colliders);

    // Colliders and bodies taking part now; inactive ones are parked, not counted.
    std::size_t colliderCount() const;
    std::size_t bodyCount() const;
    // Broadphase proxies made since the world began. Inactive colliders and bodies keep theirs (filtered out), so
    // switching them off and on again makes none.
    std::size_t proxiesCreated() const;

private:
    friend class Collider;
    friend class Rigidbody;
    friend class ConstantForce;

    // Add takes a new or parked one in; Park takes it out of the simulation and queries but keeps its Bullet state
    // for its return; Remove lets go of it.
    void Add(Collider& collider);
    void Park(Collider& collider);
    void Remove(Collider& collider);
    void Add(Rigidbody& body);
    void Park(Rigidbody& body);
    void Remove(Rigidbody& body);
    void Restore(Rigidbody& rb, BodyEntry& body);
    void Add(ConstantForce& force);
    void Remove(ConstantForce& force);

    Rigidbody* BodyOf(const ColliderEntry& entry) const;
    Vector3 Velocity(const BodyEntry& body) const;
    void SetVelocity(BodyEntry& body, const Vector3& v);
    Vector3 AngularVelocity(const BodyEntry& body) const;
    void SetAngularVelocity(BodyEntry& body, const Vector3& w);
    Vector3 CenterOfMass(const BodyEntry& body) const;
    void ApplyForce(BodyEntry& body, const Vector3& force, ForceMode mode);
    void ApplyForceAtPosition(BodyEntry& body, const Vector3& force, const Vector3& position, ForceMode mode);
    void ApplyTorque(BodyEntry& body, const Vector3& torque, ForceMode mode);
    void Sleep(BodyEntry& body);
    void WakeUp(BodyEntry& body);
    bool IsSleeping(const BodyEntry& body) const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
