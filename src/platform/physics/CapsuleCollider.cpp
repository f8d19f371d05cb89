/*
 * Packs the capsule's settings, still unscaled, into the Shape that worldShape() scales and
 * places.
 */
#include "platform/physics/CapsuleCollider.h"

namespace platform {

Collider::Shape CapsuleCollider::shape() const {
    Shape s;
    s.kind = Shape::Kind::Capsule;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}

}  // namespace platform
