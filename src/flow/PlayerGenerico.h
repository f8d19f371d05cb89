#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/input/XR.h"

namespace platform {
class Transform;
}

namespace game {

// Base of the platform rigs: tracks the hands and writes the input actions.
class PlayerGenerico : public platform::Component {
public:
    enum TipoVibracion { disparo = 0, muerte = 1, recalentado = 2 };

    platform::Ref<platform::Transform> manoDerecha, manoIzquierda;

    virtual void Vibra(platform::XRNode manoQueVibra, int tipoVibracion) = 0;
    virtual void PonerOffsetArmas() = 0;

protected:
    PlayerGenerico() = default;
    PlayerGenerico(const PlayerGenerico&) = default;
};

}  // namespace game
