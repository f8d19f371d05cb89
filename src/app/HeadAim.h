#pragma once
#include "platform/core/Types.h"

namespace platform {
class Transform;
}

namespace game {

// Without a headset the blaster hangs from the head: these turn the head so that the muzzle points at a point.
class HeadAim {
public:
    // The head's local rotation that points `muzzle` (a descendant of `head`) at `point`, taking the muzzle's fixed
    // offset in the head into account; the current one when the point is at the muzzle.
    static platform::Quaternion LocalRotationToAim(const platform::Transform& head, const platform::Transform& muzzle,
                                                   const platform::Vector3& point);
};

}  // namespace game
