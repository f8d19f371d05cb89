/*
 * Ties a collider's life to the physics world and works out its world-space size, pose and bounds.
 * Enabling adds it, disabling parks its entry for reuse, and destruction removes it. shape() feeds
 * worldShape(), which applies the Transform's scale, and bounds() boxes that result, so both
 * follow the live Transform rather than the last physics step.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

Collider::~Collider() {
    // Null if the collider was never enabled or the physics world was destroyed first.
    if (physics_) physics_->Remove(*this);
}

void Collider::OnEnable() { world().GetOrCreate<PhysicsWorld>().Add(*this); }

void Collider::OnDisable() {
    if (physics_) physics_->Park(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // While registered, this is the body found at its last placement, which can lag behind a
    // change of parent.
    if (entry_) return physics_->BodyOf(*entry_);
    for (const Transform* t = &transform(); t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

Collider::WorldShape Collider::worldShape() const {
    const Transform& t = transform();
    const Shape s = shape();
    const Vector3 scale = glm::abs(t.lossyScale());
    WorldShape w;
    w.kind = s.kind;
    w.position = t.TransformPoint(center);
    w.rotation = t.rotation();
    switch (s.kind) {
        case Shape::Kind::Box:
            w.halfExtents = glm::abs(s.size) * scale * 0.5f;
            break;
        case Shape::Kind::Sphere:
            w.radius = std::fabs(s.radius) * std::max({scale.x, scale.y, scale.z});
            break;
        case Shape::Kind::Capsule: {
            const int axis = std::clamp(s.direction, 0, 2);
            w.axis = axis;
            // The two axes across the capsule: for axis 1 they are 2 and 0, so the larger of the z
            // and x scales sets the radius.
            w.radius = std::fabs(s.radius) * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            // Height 2 and radius 0.5 at scale 1 leave 1 - 0.5 = 0.5; a height below twice the
            // radius stops at 0, a sphere.
            w.halfSegment = std::max(0.0f, std::fabs(s.height) * scale[axis] * 0.5f - w.radius);
            break;
        }
    }
    return w;
}

Collider::Bounds Collider::bounds() const {
    const WorldShape w = worldShape();
    const glm::mat3 r = glm::mat3_cast(w.rotation);
    Bounds b;
    b.center = w.position;
    switch (w.kind) {
        case Shape::Kind::Box:
            // Sums each rotated axis's absolute reach: half sizes of 1 turned 45 degrees about y
            // reach about 1.41 along x.
            b.extents = glm::abs(r[0]) * w.halfExtents.x + glm::abs(r[1]) * w.halfExtents.y +
                        glm::abs(r[2]) * w.halfExtents.z;
            break;
        case Shape::Kind::Sphere:
            b.extents = Vector3(w.radius);
            break;
        case Shape::Kind::Capsule:
            b.extents = glm::abs(r[w.axis]) * w.halfSegment + Vector3(w.radius);
            break;
    }
    return b;
}

}  // namespace platform
