#pragma once
#include "platform/physics/Collider.h"

namespace platform {

// A sphere around `center`; under a non-uniform scale its radius follows the largest axis.
class SphereCollider final : public ComponentOf<SphereCollider, Collider> {
public:
    float radius = 0.5f;

    Shape shape() const override;
};

}  // namespace platform
