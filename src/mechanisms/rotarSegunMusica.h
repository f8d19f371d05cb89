#pragma once
#include "enemies/ProximidadJugador.h"
#include "platform/core/Component.h"

namespace game {

// A piece that turns about its local vertical axis with the music.
class rotarSegunMusica final : public platform::ComponentOf<rotarSegunMusica> {
public:
    using SituacionDelJugador = ProximidadJugador::SituacionDelJugador;
    using enum ProximidadJugador::SituacionDelJugador;

    // Yaw of 380 x smoothed level + 15 degrees.
    static constexpr int kGiroSegunNivel = 100;
    // Spins by 20 x smoothed level degrees every evaluated frame.
    static constexpr int kGiroContinuo = 200;

    // kGiroSegunNivel, kGiroContinuo, or a band index: the yaw eases towards 180 x that band's level.
    int barra = 0;
    int ticksSinActualizar = 0;
    SituacionDelJugador situacionDelJugador = desconocido;

    void Start() override;
    void Update() override;
};

}  // namespace game
