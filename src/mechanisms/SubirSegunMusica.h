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
    // A piece still where this component last put it is taken back to its rest before a capture, so switching
    // it (or its module) off and on never adds the last offset to the base; a piece moved by anyone else is not.
    platform::Vector3 reposoLocal_{0, 0, 0};
    platform::Vector3 ultimaLocal_{0, 0, 0};
    bool desplazado_ = false;
};

}  // namespace game
