#pragma once
#include "platform/physics/Collider.h"

namespace platform {

// A capsule around `center` along one local axis. Its height includes both end caps; a height below twice the
// radius makes it a sphere.
class CapsuleCollider final : public ComponentOf<CapsuleCollider, Collider> {
public:
    float radius = 0.5f;
    float height = 2;
    int direction = 1;  // 0 x, 1 y, 2 z

    Shape shape() const override;
};

}  // namespace platform
