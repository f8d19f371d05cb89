#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
}

namespace game {

// Chooses the rig for the platform at creation, instantiates it and wires its hands and weapons into the player.
class InstanciadorPlayerSegunPlataforma final : public platform::ComponentOf<InstanciadorPlayerSegunPlataforma> {
public:
    enum Plataforma { Steam = 0, Oculus = 1, Ps4 = 2 };
    static inline int plataformaActual = Oculus;

    platform::Ref<platform::GameObject> playerSteam, playerPCGenerico, playerPs4;
    platform::Ref<platform::GameObject> playerActual;

    void Awake() override;
};

}  // namespace game
