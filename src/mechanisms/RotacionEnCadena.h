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

// A chain of pieces (index 0 the head) where each follows the one before it: the head turns 45 degrees about
// its local z every coldDownRotacion seconds and may trail an object, the turn travels down the chain with a lag,
// and piece i pulses with band i. Runs while the player is from distanciaAlaQueTengoQueActivarme ahead to 10 past
// it (both scaled by the quality multiplier), testing again every 51 frames while far.
class RotacionEnCadena final : public platform::ComponentOf<RotacionEnCadena> {
public:
    using SituacionDelJugador = ProximidadJugador::SituacionDelJugador;
    using enum ProximidadJugador::SituacionDelJugador;

    static constexpr int kLimiteFrames = 50;
    static constexpr float kDistanciaDetras = 10;
    static constexpr float kGiroGrados = 45;

    std::vector<platform::Ref<platform::Transform>> partes;
    // Taken on the first frame; sized with `partes` when built so that a copy allocates nothing then.
    std::vector<platform::Vector3> escalaInicialPartes;
    float coldDownRotacion = 1.5f;  // seconds between head turns
    float VelocidadLerpEscalaRotacion = 5;
    float velocidadMovimiento = 5;
    float distanciaEntreObjetos = -1.25f;  // local z of each piece from the one before it
    bool puedoGirar = false;
    float ultimaVezQueCambie = 0;  // game seconds
    platform::Quaternion giroDestino{1, 0, 0, 0};
    float maximaEscala = 4;  // scale reached at band level 1
    platform::Ref<platform::Transform> objetoQueSigo;
    bool escalaUniforme = false;  // the pulse scales z too
    bool sinRotacion = false;
    int distanciaAlaQueTengoQueActivarme = 38;
    int ticksSinActualizar = 0;
    SituacionDelJugador situacionDelJugador = desconocido;

    void Start() override;
    void Update() override;
};

}  // namespace game
