#pragma once
#include <limits>
#include <vector>

#include "platform/core/Types.h"
#include "platform/physics/Layers.h"
#include "platform/physics/RaycastHit.h"

namespace platform {

class Collider;

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// Queries and settings of the current World's physics. Queries see the poses of the last physics step, plus
// colliders enabled since; SyncTransforms pushes moves made after it.
class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    static inline Vector3 gravity{0, -9.81f, 0};  // metres per second squared
    // What UseGlobal means.
    static inline bool queriesHitTriggers = true;

    // The nearest collider along the ray within maxDistance whose layer is in layerMask; one that contains the
    // origin is not hit.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The nearest collider that a sphere of `radius` moving along the ray touches; one it touches at the origin
    // is hit at distance 0.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(const Vector3& position, float radius, int layerMask = kDefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Fills `results` (cleared first) with the colliders touching the sphere, in creation order; returns how many.
    static int OverlapSphere(const Vector3& position, float radius, std::vector<Collider*>& results,
                             int layerMask = kAllLayers,
                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // The layer collision matrix of the current World: ignored pairs neither collide nor trigger.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    static void SyncTransforms();
    // Room in the current World's physics for this many bodies and colliders (made ahead of play).
    static void Reserve(std::size_t bodies, std::size_t colliders);
};

}  // namespace platform
