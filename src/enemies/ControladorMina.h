#pragma once
#include "enemies/EfectoEscudo.h"
#include "enemies/Enemigo.h"
#include "enemies/ProximidadJugador.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Ref.h"
#include "platform/core/Types.h"
#include "platform/physics/RaycastHit.h"

namespace platform {
class Animator;
class Collider;
class GameObject;
class Transform;
}  // namespace platform

namespace game {

// A floating mine. Idle and shielded, it waits with happy eyes and a white light; once it sees the player's head
// in range, ahead of it and in plain sight, it turns angry, red, and chases the head, until the player gets away,
// passes it or hides. Within a few units of the head it blows itself up, throwing four shots along the world axes.
// Idle, its shield takes ten hits before one gets through; chasing, one hit destroys it. It gives no score.
class ControladorMina final : public platform::ComponentOf<ControladorMina, Enemigo> {
public:
    using enum ProximidadJugador::SituacionDelJugador;

    // Frames a far mine rests between tests, and how far ahead of and behind the head it works (before quality).
    static constexpr int kFramesSinComprobar = 50;
    static constexpr float kDistanciaDelante = 90, kDistanciaDetras = 20;
    // Near frames between two looks for the player: the look runs on the frame after the counter passes this.
    static constexpr int kTicksEntreComprobaciones = 10;
    // A chasing mine this close to the head blows itself up.
    static constexpr float kDistanciaExplosion = 4;
    // Units past the mine the head may be before a chase is given up.
    static constexpr float kMargenAdelantado = 1;
    static constexpr float kSegundosParaRestablecer = 2;
    static constexpr int kObjetivoConseguido = platform::AnimatorController::StringToHash("objetivoConseguido");

    // Chase speed, units per second.
    float velocidadMovimiento = 0;
    // Fraction of the turn towards the head made per second of chase.
    float velocidadRotacion = 0;
    // How far the mine sees and chases, units.
    float distanciaActivacion = 0;
    platform::Ref<platform::GameObject> ojoFeliz;
    platform::Ref<platform::GameObject> ojoEnfadado;
    platform::Ref<platform::GameObject> luzBlanca;
    platform::Ref<platform::GameObject> luzRoja;
    platform::Ref<platform::GameObject> explosion;
    // Flies by itself along its facing.
    platform::Ref<platform::GameObject> disparoPrefab;
    // Where the explosion's shots start from.
    platform::Ref<platform::Transform> direccionDisparos1;
    // Nothing reads it.
    platform::Ref<platform::Transform> direccionDisparos2;
    platform::Ref<platform::GameObject> body;

private:
    platform::Ref<platform::Collider> m_collider;
    platform::Ref<platform::Animator> m_Animator;
    bool conObjetivo_ = false;
    // The player's head.
    platform::Ref<platform::Transform> objetivo;
    // World position at the first frame, where a restore in test mode puts the mine back.
    platform::Vector3 posicionInicial{0, 0, 0};
    int ticksSinActualizar = 0;
    ProximidadJugador::SituacionDelJugador situacionDelJugador_ = desconocido;

public:
    // The shield's life, cracks, flash curve (scene) and material instance.
    EfectoEscudo efectoEscudo;
    platform::Ref<platform::GameObject> escudo;

private:
    // Unit vector from the mine to the head, updated every near frame.
    platform::Vector3 vectorHaciaElJugador{0, 0, 1};
    // Scratch for the line-of-sight ray; read only in the frame it is cast.
    platform::RaycastHit hit;
    // Near frames since the last look for the player.
    int ticks_ = 0;

public:
    void OnEnable() override;
    void Start() override;
    void Update() override;

    // Hits the shield of an idle mine that still has one; otherwise blows the mine up. The direction is unused.
    void Explotar(const platform::Vector3& direccionDisparo) override;
    // Intact, idle and shielded again; switches the mine off, or in test mode puts it back where it started.
    void Restaurar() override;
    void RestaurarDronPorEventoMuerte();
    // Angry eyes, red light and the animator's chase flag exactly while chasing.
    void CambiarEstadoMina(bool conObjetivo);

    // What blocks the mine's view of the player: everything a default ray sees but the volume drones aim at,
    // flying shots, bullets and debris.
    static int MascaraVision();

    bool conObjetivo() const { return conObjetivo_; }
    int ticks() const { return ticks_; }
    const platform::Vector3& posicionDeInicio() const { return posicionInicial; }
    ProximidadJugador::SituacionDelJugador situacionDelJugador() const { return situacionDelJugador_; }

private:
    // The look for the player: starts or ends the chase.
    void ComprobarObjetivo();
    void Perseguir();
    void LanzarDisparos();
};

}  // namespace game
