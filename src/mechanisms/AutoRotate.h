#pragma once
#include "enemies/ProximidadJugador.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Types.h"

namespace game {

// A spinning piece, optionally bobbing on a lifted parent, spinning faster with the music when asked.
class AutoRotate final : public platform::ComponentOf<AutoRotate> {
public:
    using SituacionDelJugador = ProximidadJugador::SituacionDelJugador;
    using enum ProximidadJugador::SituacionDelJugador;

    // Levitation cycles per second.
    static constexpr float velocidadMovimiento = 2;
    static constexpr int kLimiteFrames = 30;
    static constexpr float kDistanciaDelante = 60, kDistanciaDetras = 20;
    // Local y its parent is lifted to at the first frame, unless sinMovimiento.
    static constexpr float kAlturaPadre = 1.9f;
    // Local z swings between these while levitating.
    static constexpr float kOscilacion = 0.2f;

    int ticksSinActualizar = 0;
    SituacionDelJugador situacionDelJugador = desconocido;
    // Blend from -kOscilacion (0) to +kOscilacion (1) over one cycle, read at 0..1.
    platform::AnimationCurve curvaAnimacionLevitacion;
    // Degrees per second about each local axis.
    platform::Vector3 rotation{0, 0, 0};
    bool sinMovimiento = false;
    bool rotarAlRitmo = false;
    platform::Vector3 posAux{0, 0, 0};
    float tMovimiento = 0;

    void Start() override;
    void OnEnable() override;
    void Update() override;

    // The spin's multiplier at this main music level.
    static float RitmoDeGiro(float nivelDeMusica) { return nivelDeMusica * 1.7f + 0.6f; }
};

}  // namespace game
