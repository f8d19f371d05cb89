#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "enemies/EfectoEscudo.h"
#include "enemies/Enemigo.h"
#include "enemies/ProximidadJugador.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/core/Types.h"

namespace platform {
class Animator;
class AudioSource;
class Collider;
class GameObject;
class ParticleSystem;
class Rigidbody;
class Transform;
}  // namespace platform

namespace game {

// A turret on the floor of a module. It hides behind its shield, rises, sweeps its gun from one side to the other
// firing a burst of evenly spaced shots, and hides again; its base keeps turning to the player while the player
// comes, and the aim and the sweep follow the music. Hidden, it takes hits on its shield; risen, one hit destroys it.
// It sits on a child of the placed object: the parent is what placement switches on, what turns, what carries the
// rise and hide sound, and what the restore switches off.
class ControladorTorreta final : public platform::ComponentOf<ControladorTorreta, Enemigo> {
public:
    using enum ProximidadJugador::SituacionDelJugador;

    // Ends of the sweep, degrees.
    static constexpr float rotacionMaxima = 45, rotacionMinima = -45;
    // Frames a far turret rests between tests, and how far ahead of and behind the head it works (before quality).
    static constexpr int kFramesSinComprobar = 50;
    static constexpr float kDistanciaDelante = 50, kDistanciaDetras = 20;
    static constexpr float kSegundosParaRestablecer = 2;
    static constexpr float kPausaPorDisparo = 0.2f;
    // From the start of a rise until the shield drops.
    static constexpr float kSegundosHastaBajarEscudo = 0.5f;
    static constexpr int kActivado = platform::AnimatorController::StringToHash("activado");
    static constexpr int kDisparar = platform::AnimatorController::StringToHash("disparar");

    // Turned every frame to face the player, so its local yaw is the player's bearing in the aim's frame.
    platform::Ref<platform::Transform> rotadorFalso;
    // Sweeps per second.
    float velocidadGiro = 0;
    // The gun's sweep axis; its parent is turned to aim.
    platform::Ref<platform::Transform> ejeRotacion;
    // Where shots start; its object is switched off and on at each shot, which restarts the muzzle flash.
    platform::Ref<platform::Transform> puntoDisparo;
    platform::Ref<platform::GameObject> disparoPrefab;
    platform::Ref<platform::Animator> m_Animator;
    // Shots per sweep, set when enabled from the run's progress.
    int disparosPorRafaga = 2;
    // Inactive and non-kinematic while the turret is intact; all share one parent.
    std::vector<platform::Ref<platform::Rigidbody>> partesRotas;
    std::vector<platform::Ref<platform::GameObject>> partesSinRomper;
    platform::Ref<platform::GameObject> escudo;
    platform::Ref<platform::GameObject> explosion;

private:
    // Sweep fraction between shots.
    float cadaCuantosGradosDisparo_ = 0.5f;
    // Sweep fraction past which the next shot is due.
    float gradosEnLosQueDisparo_ = 0;
    // Nothing reads it.
    bool puedoDisparar = false;
    // Sweep start and end, degrees; they swap at the end of every sweep.
    float rotacionInicial_ = rotacionMaxima;
    float rotacionFinal_ = rotacionMinima;
    // Sweep progress, 0..1.
    float t_ = 0;
    // Working Euler angles, degrees.
    platform::Vector3 vectorAux{0, 0, 0};

public:
    // The sweep may advance: set by the rise animation, cleared while a shot pauses it.
    bool puedoMoverme = false;

private:
    // Hits go to the shield.
    bool escondido_ = true;
    platform::Ref<platform::Collider> m_collider;
    // On the parent: the rise and hide sound.
    platform::Ref<platform::AudioSource> m_audioSource;
    platform::Ref<platform::AudioSource> sonidoExplosion;
    // The one-time turn of the base to the player is still to do.
    bool primerTick_ = true;
    platform::WaitForSeconds esperaParaRestablecer{kSegundosParaRestablecer};
    platform::WaitForSeconds esperaMientrasDisparo{kPausaPorDisparo};
    // Never made; nothing reads it.
    std::optional<platform::WaitForSeconds> esperaEntreRafagas;
    int ticksSinActualizar = 0;
    ProximidadJugador::SituacionDelJugador situacionDelJugador_ = desconocido;
    platform::WaitForSeconds esperaParaDesactivarEscudo{kSegundosHastaBajarEscudo};
    platform::SequenceHandle corrutinaEfectoDestruccion;
    // The pieces' parent, where a piece knocked loose by a shot goes back at the restore.
    platform::Ref<platform::Transform> padrePartesRotas_;

public:
    // The shield's life, cracks, flash curve (scene) and material instance.
    EfectoEscudo efectoEscudo;
    // Played when a hit bursts the spent shield.
    platform::Ref<platform::ParticleSystem> particulasEscudoRoto;

    void OnEnable() override;
    void Start() override;
    void Update() override;
    bool ReceiveMessage(std::string_view operation) override;

    // Starts a rise; scheduled by the turret itself.
    void Iniciar();
    // The rise animation sends 1 once the gun is up, which lets the sweep start.
    void PuedoMoverme(int puedo) { puedoMoverme = puedo == 1; }
    void Explotar(const platform::Vector3& direccionDisparo) override;
    // Intact and hidden again; switches the placed parent off, test mode included.
    void Restaurar() override;
    void RestaurarDronPorEventoMuerte();
    void RecibirDisparoEnEscudo();

    // Shots per sweep for the segments completed in the run.
    static int DisparosPorRafaga(float tramosCompletados);

    bool escondido() const { return escondido_; }
    float t() const { return t_; }
    float gradosEnLosQueDisparo() const { return gradosEnLosQueDisparo_; }
    float rotacionInicial() const { return rotacionInicial_; }
    float rotacionFinal() const { return rotacionFinal_; }
    ProximidadJugador::SituacionDelJugador situacionDelJugador() const { return situacionDelJugador_; }
    bool explotando() const { return corrutinaEfectoDestruccion.running(); }

private:
    platform::Sequence RetardoParaDesactivarEscudo();
    platform::Sequence CorutineDisparo();
    platform::Sequence EfectoExplosionDron();
    void Disparar();
    // The end of a sweep without its sound and rise: the gun at the sweep's end and the next sweep reversed.
    void ReiniciarBarrido();
    // The base turned to the player's root, keeping only its yaw.
    void GirarBaseHaciaElJugador(const platform::Transform& raiz);
    // A hit found the shield spent: it bursts and leaves the turret exposed.
    void EscudoRoto();
};

}  // namespace game
