#pragma once
#include "platform/core/WorldSystem.h"

namespace game {

// With a headset, the player's head follows the tracked head, right after the runtime's poses arrive; in seated
// mode the head and both hands are raised together to standing height.
class XRHeadTracking final : public platform::WorldSystem {
public:
    explicit XRHeadTracking(platform::World&) {}
    void OnInput(platform::World& world) override;
};

}  // namespace game
