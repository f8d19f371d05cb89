#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Types.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

class Rigidbody;

// A shape on a GameObject. It belongs to the nearest Rigidbody on its object or a parent; without one it is static
// and follows its Transform. Sizes scale with the Transform's lossyScale. It takes part in physics while it is
// enabled and its object is active; settings changed at run time take effect at the next physics step.
class Collider : public Component {
public:
    // World-space axis-aligned box; extents are half sizes.
    struct Bounds {
        Vector3 center{0}, extents{0};
        Vector3 min() const { return center - extents; }
        Vector3 max() const { return center + extents; }
    };

    // What a concrete collider describes, in its object's local space before scaling.
    struct Shape {
        enum class Kind : std::uint8_t { Box, Sphere, Capsule };
        Kind kind = Kind::Box;
        Vector3 size{0};  // box
        float radius = 0, height = 0;
        int direction = 1;  // capsule axis: 0 x, 1 y, 2 z
        bool operator==(const Shape&) const = default;
    };

    // The shape as placed in the world: scaled sizes and the pose of its centre.
    struct WorldShape {
        Shape::Kind kind = Shape::Kind::Box;
        Vector3 halfExtents{0};  // box
        float radius = 0;        // sphere and capsule
        float halfSegment = 0;   // capsule: half the distance between the centres of its end spheres
        int axis = 1;            // capsule
        Vector3 position{0};
        Quaternion rotation{1, 0, 0, 0};
    };

    ~Collider() override;

    bool isTrigger = false;
    Vector3 center{0, 0, 0};  // in the object's local space

    // The active and enabled Rigidbody this collider moves with, or null when it is static.
    Rigidbody* attachedRigidbody() const;
    Bounds bounds() const;

    virtual Shape shape() const = 0;
    WorldShape worldShape() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider() = default;
    // A copy keeps the settings; it registers its own shape when it is enabled.
    Collider(const Collider& original) : Component(original), isTrigger(original.isTrigger), center(original.center) {}

private:
    friend class PhysicsWorld;
    PhysicsWorld* physics_ = nullptr;
    PhysicsWorld::ColliderEntry* entry_ = nullptr;   // null while not in the physics world
    PhysicsWorld::ColliderEntry* parked_ = nullptr;  // kept for its return while inactive
};

}  // namespace platform
