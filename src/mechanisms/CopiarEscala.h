#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Transform;
}

namespace game {

// Wears the local scale of another transform every frame; without one set, of a random reference bar of the player.
class CopiarEscala final : public platform::ComponentOf<CopiarEscala> {
public:
    platform::Ref<platform::Transform> meCopioDeTi;
    bool seCopia = false;

    void Start() override;
    void Update() override;
};

}  // namespace game
