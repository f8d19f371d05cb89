#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
}

namespace game {

// One muzzle-effect variant per effect level; only the current level's variant is shown.
class encenderSegunCalidad final : public platform::ComponentOf<encenderSegunCalidad> {
public:
    platform::Ref<platform::GameObject> ultra, alta, normal, baja, muyBaja;
    void PonerMuzzleSegunCalidad();
};

}  // namespace game
