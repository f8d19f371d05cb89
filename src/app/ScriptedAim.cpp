/*
 * While the input script holds an aim, each step turns the player's head until the weapon's muzzle
 * points at the target.
 */
#include "app/ScriptedAim.h"

#include "app/HeadAim.h"
#include "flow/PlayerVR.h"
#include "platform/core/Quaternions.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/ScriptedInputSource.h"
#include "weapons/CrossbowShoot.h"

namespace game {

void ScriptedAim::OnInput(platform::World& world) {
    auto* source = world.Get<platform::ScriptedInputSource>();
    PlayerVR* player = PlayerVR::instance;
    if (!source || !player || !player->cabeza) return;
    platform::Transform& head = *player->cabeza;
    const auto& aim = source->script().aim();
    CrossbowShoot* weapon = player->arma;
    if (!aim || !weapon || !weapon->posicionDisparo) {
        // Back to straight ahead once the script lets go.
        if (aiming_) head.setLocalRotation(platform::Quaternions::Identity());
        // Clearing the flag makes the reset above happen once, so later steps without an aim leave
        // the head's rotation alone.
        aiming_ = false;
        return;
    }
    head.setLocalRotation(HeadAim::LocalRotationToAim(head, *weapon->posicionDisparo, *aim));
    aiming_ = true;
}

}  // namespace game
