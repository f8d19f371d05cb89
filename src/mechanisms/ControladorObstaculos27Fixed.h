#pragma once
#include <vector>

#include "enemies/ProximidadJugador.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Types.h"

namespace platform {
class Transform;
}

namespace game {

// A row of pieces swaying along their local x in a sine wave that travels down the row, faster as the music
// gets louder. Runs while the player is from 90 ahead to 20 past it (both scaled by the quality multiplier).
class ControladorObstaculos27Fixed final : public platform::ComponentOf<ControladorObstaculos27Fixed> {
public:
    using SituacionDelJugador = ProximidadJugador::SituacionDelJugador;
    using enum ProximidadJugador::SituacionDelJugador;

    static constexpr int kLimiteFrames = 30;
    static constexpr float kDistanciaDelante = 90, kDistanciaDetras = 20;

    std::vector<platform::Ref<platform::Transform>> fila;
    float amplitud = 0;    // local x reached at the crest
    float frecuencia = 0;  // phase speed per unit of main level
    float distancia = 0;   // phase offset between neighbours, radians
    int ticksSinActualizar = 0;
    SituacionDelJugador situacionDelJugador = desconocido;
    float movimientoMinimo = 0.0001f;  // phase added every step, so a silent track still creeps
    platform::Vector3 posAux{0};
    float t = 0;  // radians

    void Start() override;
    void Update() override;
};

}  // namespace game
