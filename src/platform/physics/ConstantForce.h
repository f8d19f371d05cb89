#pragma once
#include "platform/core/Component.h"
#include "platform/core/Types.h"

namespace platform {

class PhysicsWorld;

// Pushes the Rigidbody on its object every physics step while enabled. Forces in newtons, torques in newton-metres;
// the relative ones are in the body's local axes.
class ConstantForce final : public ComponentOf<ConstantForce> {
public:
    Vector3 force{0};
    Vector3 relativeForce{0};
    Vector3 torque{0};
    Vector3 relativeTorque{0};

    ConstantForce() = default;
    // A copy keeps the forces; it registers itself when it is enabled.
    ConstantForce(const ConstantForce& original)
        : ComponentOf<ConstantForce>(original),
          force(original.force),
          relativeForce(original.relativeForce),
          torque(original.torque),
          relativeTorque(original.relativeTorque) {}
    ~ConstantForce() override;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* physics_ = nullptr;
};

}  // namespace platform
