#pragma once
#include "platform/core/WorldSystem.h"

namespace game {

// Mouse and gamepad look for the desktop: turns the player's head by the mouse motion of the frame and by the pad's
// right stick, yaw unbounded and pitch held within +-85 degrees, right after the input stage.
class DesktopHeadControl final : public platform::WorldSystem {
public:
    explicit DesktopHeadControl(platform::World&) {}
    void OnInput(platform::World& world) override;
    // Degrees per pixel of mouse motion.
    float sensitivity = 0.12f;
    // Degrees per second of real time with the right stick pushed all the way.
    float stickSpeed = 120;

private:
    float yaw_ = 0, pitch_ = 0;
};

}  // namespace game
