/*
 * Describes the box as a Shape, passing its size on unscaled.
 */
#include "platform/physics/BoxCollider.h"

namespace platform {

Collider::Shape BoxCollider::shape() const {
    Shape s;
    s.kind = Shape::Kind::Box;
    s.size = size;
    return s;
}

}  // namespace platform
