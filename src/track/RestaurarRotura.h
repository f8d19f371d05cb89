#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Types.h"

namespace platform {
class Transform;
}

namespace game {

// Puts the pieces of something breakable back together when the world is restored after a run.
class RestaurarRotura final : public platform::ComponentOf<RestaurarRotura> {
public:
    // Local positions of the pieces as they were at creation, same order as Ttrozos.
    std::vector<platform::Vector3> posicionesIniciales;
    std::vector<platform::Ref<platform::Transform>> Ttrozos;

    // Needs the player to exist already: it subscribes to the restore event here.
    void Awake() override;
    void Restaurar();
};

}  // namespace game
