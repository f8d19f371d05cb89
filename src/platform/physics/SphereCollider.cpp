#include "platform/physics/SphereCollider.h"

namespace platform {

// Reads radius on every call, so the returned Shape has its current value.
Collider::Shape SphereCollider::shape() const {
    Shape s;
    s.kind = Shape::Kind::Sphere;
    s.radius = radius;
    return s;
}

}  // namespace platform
