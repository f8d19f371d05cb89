/*
 * Static front for the physics of the current World. The ray, sphere and overlap queries look that
 * world up on each call, resolve the trigger setting and pass the work to PhysicsWorld; without a
 * physics world they find nothing. IgnoreLayerCollision and Reserve create the physics world if
 * needed, so they can run before any collider is enabled.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {
namespace {

PhysicsWorld* Current() {
    World* world = World::CurrentOrNull();
    return world ? world->Get<PhysicsWorld>() : nullptr;
}

// The global flag is read per query, so changing it affects the next one; Ignore matches neither
// case and gives false.
bool HitsTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
}

}  // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
                      int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* physics = Current();
    // The direction need not be unit length: (0, 0, 5) with maxDistance 10 still reaches 10 units.
    // A zero direction or a maxDistance not above 0 is a miss, and a miss leaves hit unchanged.
    return physics && physics->Raycast(origin, direction, maxDistance, hit, layerMask, HitsTriggers(triggers));
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, maxDistance, hit, layerMask, triggers);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* physics = Current();
    // PhysicsWorld takes maxDistance before hit, unlike this method; a radius not above 0 is a
    // miss.
    return physics &&
           physics->SphereCast(origin, radius, direction, maxDistance, hit, layerMask, HitsTriggers(triggers));
}

bool Physics::CheckSphere(const Vector3& position, float radius, int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* physics = Current();
    // Without a result list the search stops at the first touching collider, which is enough for a
    // yes or no.
    return physics && physics->OverlapSphere(position, radius, nullptr, layerMask, HitsTriggers(triggers)) > 0;
}

int Physics::OverlapSphere(const Vector3& position, float radius, std::vector<Collider*>& results, int layerMask,
                           QueryTriggerInteraction triggers) {
    // Cleared here because PhysicsWorld only appends, and before the lookup so that no old
    // pointers remain when there is no physics.
    results.clear();
    PhysicsWorld* physics = Current();
    return physics ? physics->OverlapSphere(position, radius, &results, layerMask, HitsTriggers(triggers)) : 0;
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    World* world = World::CurrentOrNull();
    if (!world) {
        Log::Error("Physics::IgnoreLayerCollision: no World exists");
        return;
    }
    // Contacts already made between the two layers are dropped at the next physics step or
    // SyncTransforms.
    world->GetOrCreate<PhysicsWorld>().IgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    PhysicsWorld* physics = Current();
    // Without a physics world no pair has been ignored yet, so the answer is false.
    return physics && physics->GetIgnoreLayerCollision(layerA, layerB);
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* physics = Current()) physics->SyncTransforms();
}

void Physics::Reserve(std::size_t bodies, std::size_t colliders) {
    if (World* world = World::CurrentOrNull()) world->GetOrCreate<PhysicsWorld>().Reserve(bodies, colliders);
}

}  // namespace platform
