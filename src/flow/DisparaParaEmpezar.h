#pragma once
#include "platform/core/Component.h"

namespace game {

// A volume that starts a run when a shot ("bala") enters it, in any state.
class DisparaParaEmpezar final : public platform::ComponentOf<DisparaParaEmpezar> {
public:
    void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace game
