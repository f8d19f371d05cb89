#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Transform;
}

namespace game {

// Shows a module's group of bonus spheres on some of its appearances (probability 0.35).
class ColocarBonus final : public platform::ComponentOf<ColocarBonus> {
public:
    // The child "GrupoBonus" when the scene gives none.
    platform::Ref<platform::Transform> grupoEsferas;

    void OnEnable() override;
};

}  // namespace game
