#pragma once
#include "platform/core/WorldSystem.h"

namespace game {

// Mouse look for the desktop: turns the player's head by the mouse motion of the frame, yaw unbounded and pitch
// held within +-85 degrees, right after the input stage.
class DesktopHeadControl final : public platform::WorldSystem {
public:
    explicit DesktopHeadControl(platform::World&) {}
    void OnInput(platform::World& world) override;
    // Degrees per pixel of mouse motion.
    float sensitivity = 0.12f;

private:
    float yaw_ = 0, pitch_ = 0;
};

}  // namespace game
