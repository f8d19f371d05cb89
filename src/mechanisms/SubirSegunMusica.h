#pragma once
#include "enemies/ProximidadJugador.h"
#include "platform/core/Component.h"
#include "platform/core/Types.h"

namespace game {

// A piece that stands 1.5 above its rest position in silence and sinks to 0.5 below it as the music gets louder.
class SubirSegunMusica final : public platform::ComponentOf<SubirSegunMusica> {
public:
    using SituacionDelJugador = ProximidadJugador::SituacionDelJugador;
    using enum ProximidadJugador::SituacionDelJugador;

    int ticksSinActualizar = 0;
    SituacionDelJugador situacionDelJugador = desconocido;
    // World rest position, captured at every enable so a module placed elsewhere moves around its new spot.
    platform::Vector3 posicionBase{0, 0, 0};

    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    void TomarPosicionBase();
};

}  // namespace game
