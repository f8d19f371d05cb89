#pragma once
#include "enemies/ProximidadJugador.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class BandLevel;
class Transform;
}  // namespace platform

namespace game {

// A laser beam that rests at one side of its sweep and crosses to the other while its music band is loud. The beam
// is the first child, moved along this object's local x; it harms only by contact.
class ControladorLaser final : public platform::ComponentOf<ControladorLaser> {
public:
    using enum ProximidadJugador::SituacionDelJugador;

    static constexpr int kFramesSinComprobar = 50;
    static constexpr float kDistanciaDelante = 30, kDistanciaDetras = 10;
    // The two ends of the sweep, as local x of the beam.
    static constexpr float xDerecha = 2.0f, xIzquierda = -2.0f;
    // The curve value from which the beam aims at the far side (its aim is 1 / kGanancia of the way per unit).
    static constexpr float kGanancia = 20;
    // How fast the beam follows its aim, per second.
    static constexpr float kSuavizado = 3;

    // Band level to sweep amount: 0 rests, 0.05 and above crosses fully.
    platform::AnimationCurve curvaAnimacion;
    float velocidadAnimacion = 0;

private:
    [[maybe_unused]] bool disparando = false;

public:
    platform::Ref<platform::Transform> tLaser;

private:
    float xInicial_ = 0;
    float xFinal_ = 0;

public:
    // The band this laser follows; picked at random at the first frame.
    platform::Ref<platform::BandLevel> levelAEvaluar;

private:
    int ticksSinActualizar = 0;
    ProximidadJugador::SituacionDelJugador situacionDelJugador_ = desconocido;

public:
    void Start() override;
    void Update() override;

    float xInicial() const { return xInicial_; }
    float xFinal() const { return xFinal_; }
    ProximidadJugador::SituacionDelJugador situacionDelJugador() const { return situacionDelJugador_; }
};

}  // namespace game
