#pragma once
#include "flow/PlayerVR.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Rigidbody.h"

namespace game::testing {

// A player as the rig makes it, for tests of what meets it: a kinematic body with a trigger capsule from 0.4 to
// 1.9 on the "Player" layer and the head 1.7 up. Its own frames are off and it is immortal; the game state, the
// tag and anything else are the caller's. Call after the game's layers are configured.
inline PlayerVR& JugadorDePrueba(platform::World& world) {
    platform::GameObject& p = world.CreateGameObject("Player");
    p.layer = platform::Layers::NameToLayer("Player");
    PlayerVR& player = p.AddComponent<PlayerVR>();
    player.setEnabled(false);
    player.inmortal = true;
    auto& cuerpo = p.AddComponent<platform::Rigidbody>();
    cuerpo.isKinematic = true;
    cuerpo.useGravity = false;
    auto& volumen = p.AddComponent<platform::CapsuleCollider>();
    volumen.isTrigger = true;
    volumen.radius = 0.3f;
    volumen.height = 1.5f;
    volumen.center = {0, 1.15f, 0};
    platform::Transform& cabeza = world.CreateGameObject("Cabeza", &p.transform()).transform();
    cabeza.setLocalPosition({0, 1.7f, 0});
    player.cabeza = &cabeza;
    return player;
}

// The volume over the player's head that enemies aim at and shots pass, as the rig has it: a trigger wall across
// the corridor, 8 up, on the "Salvador" layer.
inline void SalvadorDePrueba(PlayerVR& player) {
    platform::GameObject& salvador = player.world().CreateGameObject("Salvador", &player.transform());
    salvador.tag = "salvador";
    salvador.layer = platform::Layers::NameToLayer("Salvador");
    salvador.transform().setLocalPosition({0, 8, 0});
    salvador.AddComponent<platform::Rigidbody>().isKinematic = true;
    auto& muro = salvador.AddComponent<platform::BoxCollider>();
    muro.size = {40, 16, 0.5f};
    muro.isTrigger = true;
}

}  // namespace game::testing
