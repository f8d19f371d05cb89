#pragma once
#include "platform/core/Component.h"

namespace game {

// Stand-in: a shootable menu button that only plays its own sound; lacks its action, the lock, pieces and restore.
class BotonMenu final : public platform::ComponentOf<BotonMenu> {
public:
    // `meDisparoDerecha`: the right-hand blaster fired the shot.
    void DisparoEnBoton(bool meDisparoDerecha);
};

}  // namespace game
