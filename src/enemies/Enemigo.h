#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Types.h"

namespace platform {
class Rigidbody;
}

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

protected:
    using Piezas = std::vector<platform::Ref<platform::Rigidbody>>;

    // The lowest effect level: no pieces fly and none shrink.
    static bool CalidadMinima();
    // What every destroyed enemy gives: one more destroyed, a "+30" at `posicion`, the explosion sound there.
    static void ContarDerribo(const platform::Vector3& posicion);
    // The explosion sequence's last stage: the pieces stop where they lie, then shrink to `escala` of their size.
    static void Congelar(const Piezas& piezas);
    static void Encoger(const Piezas& piezas, float escala);
};

}  // namespace game
