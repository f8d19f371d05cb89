#pragma once
#include "enemies/ProximidadJugador.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
}

namespace game {

// Keeps one or two costly objects active only near the head: from aQueDistanciaMeTengoQueEncender (scaled by the
// quality factor) ahead of this piece until 20 units past it.
class apagameSiEstoyLejos final : public platform::ComponentOf<apagameSiEstoyLejos> {
public:
    using SituacionDelJugador = ProximidadJugador::SituacionDelJugador;
    using enum ProximidadJugador::SituacionDelJugador;

    static constexpr int kLimiteFrames = 50;
    // Behind the piece, unscaled.
    static constexpr float kDistanciaDetras = 20;

    int ticksSinActualizar = 0;
    SituacionDelJugador situacionDelJugador = desconocido;
    int aQueDistanciaMeTengoQueEncender = 60;
    platform::Ref<platform::GameObject> apagaEsto, apagaEsto2;

    void Start() override;
    void Update() override;
};

}  // namespace game
