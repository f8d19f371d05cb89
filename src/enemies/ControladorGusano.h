#pragma once
#include <cstddef>
#include <vector>

#include "enemies/ProximidadJugador.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/core/Types.h"

namespace platform {
class ParticleSystem;
class Transform;
}  // namespace platform

namespace game {

// A worm: a chain of parts whose head follows a leading object of its module, riding up and down with the music,
// while every other part trails the one in front of it and every part swells with its own music band. When the
// player's head is in range and in front of the mouth, it spits its own body pieces at the player, tail first, at
// most one every `coldownDisparo` seconds, until it runs out. It is not an enemy the blaster destroys; it is put
// back whole when enabled and at the player's restore event.
class ControladorGusano final : public platform::ComponentOf<ControladorGusano> {
public:
    using enum ProximidadJugador::SituacionDelJugador;

    // Seconds of game time between spits.
    static constexpr float coldownDisparo = 0.3f;
    // Frames a far worm rests between tests, and how far behind the head it still works (before quality).
    static constexpr int kFramesSinComprobar = 50;
    static constexpr float kDistanciaDetras = 10;
    // Half-angle of the mouth's cone the player's head must be in, degrees.
    static constexpr float kAnguloBoca = 30;
    // The head rides this many units over its leading object per unit of music level, less kBajoElGuia.
    static constexpr float kSubidaPorNivel = 20, kBajoElGuia = 1;

    // Head first; all children of one parent, since the following works in local coordinates.
    std::vector<platform::Ref<platform::Transform>> partes;
    // Each with a rigid body; piece k leaves with part n - 1 - k and comes back with part k + 1.
    std::vector<platform::Ref<platform::Transform>> disparos;
    // Where the pieces rest between spits.
    platform::Ref<platform::Transform> disparosPadre;
    // Index of the next piece to spit.
    int disparoAcutal = 0;
    // Newtons, acting over the one physics step after the spit: the piece leaves at fuerza x step / mass.
    float fuerzaDisparo = 0;
    // Farthest the player's head may be from the worm's head for a spit, units.
    float distanciaParaDisparar = 0;
    // The mouth: spat pieces start here and are pushed along its forward.
    platform::Ref<platform::Transform> puntoDisparo;

private:
    // Each part's local scale at the first frame.
    std::vector<platform::Vector3> escalaInicialPartes;

public:
    platform::Ref<platform::ParticleSystem> particulasDisparo;
    // Nothing reads it.
    float coldDownRotacion = 1.5f;
    // Rate, per second, at which parts approach their scale and the rotation of the part in front.
    float VelocidadLerpEscalaRotacion = 5;
    // Rate, per second, at which parts approach their place behind the part in front.
    float velocidadMovimiento = 5;
    // Local z offset of each part from the one in front.
    float distanciaEntreObjetos = -1.25f;
    // The scale a part swells towards at band level 1.
    float maximaEscala = 4;
    // What the head follows; absent, the head stays.
    platform::Ref<platform::Transform> objetoQueSigo;

private:
    // Set by a part loss: the head stops following.
    bool muerto = false;

public:
    // The music scales the parts' local z too.
    bool escalaUniforme = false;
    // How far ahead of the player's head the worm works, units (before quality).
    int distanciaAlaQueTengoQueActivarme = 38;

private:
    int ticksSinActualizar = 0;
    ProximidadJugador::SituacionDelJugador situacionDelJugador = desconocido;
    // Game time of the last spit attempt that passed its checks.
    float momentoUltimoDisparo = 0;
    platform::WaitForSeconds esperaEfectoMuerte{0.1f};

public:
    void OnEnable() override;
    void Start() override;
    void Update() override;

    // Every piece back at rest under `disparosPadre` and every part shown.
    void Restablecer();
    // Records each part's local scale as its rest; the first frame does it, and the model once it has built the
    // worm, so that copies carry the storage.
    void GrabarEscalasIniciales();
    // Loses part `indexParte`: the matching piece takes its place and dies away, pushed along `direccionDisparo`.
    void PerderParte(int indexParte, const platform::Vector3& direccionDisparo);
    // Spits the next piece at the player when the state, the cadence and the player's place allow it.
    void Disparar();

    bool estaMuerto() const { return muerto; }
    float ultimoDisparo() const { return momentoUltimoDisparo; }
    // Whether part `i` is drawn (and solid).
    bool ParteVisible(std::size_t i) const;

private:
    // Whether this frame's work runs: the proximity gate, skipped as near without a quality manager.
    bool JugadorCerca();
    void Seguir();
    bool JugadorDelanteDeLaBoca() const;
    // A part that left as a piece is neither drawn nor solid, so nothing unseen can kill.
    void MostrarParte(std::size_t i, bool visible);
    platform::Sequence EfectoDesaparicion(platform::Ref<platform::Transform> pieza, platform::Vector3 direccionDisparo);
};

}  // namespace game
