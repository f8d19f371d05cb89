#pragma once
#include "platform/core/Component.h"
#include "platform/core/Types.h"

namespace game {

// What a player's shot destroys: the base of drones, turrets, mines and mortars. The collider tagged "enemigo"
// sits on the same object as the component.
class Enemigo : public platform::Component {
public:
    // From the moment the enemy explodes until it is restored.
    bool muerto = false;

    // Destroys the enemy (or hits its shield); `direccionDisparo` is the unit vector of the shot's travel.
    virtual void Explotar(const platform::Vector3& direccionDisparo) = 0;
    // Back to intact and idle.
    virtual void Restaurar() = 0;
};

}  // namespace game
