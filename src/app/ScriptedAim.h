#pragma once
#include "platform/core/WorldSystem.h"

namespace game {

// Carries out the input script's aim lines: while one holds, the head (which carries the blaster without a
// headset) is turned every frame so that the current blaster's muzzle points at the line's world point. Register
// it after the scripted input source.
class ScriptedAim final : public platform::WorldSystem {
public:
    void OnInput(platform::World& world) override;

private:
    bool aiming_ = false;  // the head was turned by an aim line
};

}  // namespace game
