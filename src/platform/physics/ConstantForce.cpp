/*
 * Keeps the component on the physics world's list of forces while it is enabled; physics_ is null
 * whenever it is off that list.
 */
#include "platform/physics/ConstantForce.h"

#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

ConstantForce::~ConstantForce() {
    if (physics_) physics_->Remove(*this);
}

void ConstantForce::OnEnable() { world().GetOrCreate<PhysicsWorld>().Add(*this); }

void ConstantForce::OnDisable() {
    if (physics_) physics_->Remove(*this);
}

}  // namespace platform
