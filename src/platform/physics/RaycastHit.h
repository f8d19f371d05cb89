#pragma once
#include "platform/core/Types.h"

namespace platform {

class Collider;
class Rigidbody;
class Transform;

// What a ray or sphere cast hit first.
struct RaycastHit {
    Vector3 point{0};   // world space; for a sphere cast, the contact point
    Vector3 normal{0};  // unit surface normal at `point`
    float distance = 0;  // along the cast direction from its origin
    Collider* collider = nullptr;

    // The Transform of the Rigidbody the collider belongs to, else of the collider itself.
    Transform* transform() const;
    Rigidbody* rigidbody() const;
};

}  // namespace platform
