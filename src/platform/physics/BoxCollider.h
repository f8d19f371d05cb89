#pragma once
#include "platform/physics/Collider.h"

namespace platform {

// A box around `center`, aligned with its object's axes.
class BoxCollider final : public ComponentOf<BoxCollider, Collider> {
public:
    Vector3 size{1, 1, 1};  // full lengths along the local axes, before scaling

    Shape shape() const override;
};

}  // namespace platform
