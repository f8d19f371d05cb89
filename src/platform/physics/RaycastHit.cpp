/*
 * Resolves a hit's collider to the Rigidbody it is attached to, falling back to the collider's own
 * Transform; without a collider both methods return null.
 */
#include "platform/physics/RaycastHit.h"

#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

Transform* RaycastHit::transform() const {
    if (!collider) return nullptr;
    if (Rigidbody* rb = collider->attachedRigidbody()) return &rb->transform();
    return &collider->transform();
}

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

}  // namespace platform
