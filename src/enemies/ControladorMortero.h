#pragma once
#include <string_view>
#include <vector>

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
class Rigidbody;
class Transform;
}  // namespace platform

namespace game {

// A mortar on the floor or on a side wall of a module. While the player is still in front of it, it turns its
// barrel towards a point ahead of the player, swinging with the music, and lobs shells at that point, harder the
// farther it is; its firing animation launches each shell. One hit destroys it.
class ControladorMortero final : public platform::ComponentOf<ControladorMortero, Enemigo> {
public:
    using enum ProximidadJugador::SituacionDelJugador;

    // No shell before this many seconds have passed since the mortar's first frame.
    static constexpr float tiempoEntreDisparos = 1.0f;
    // Frames a far mortar rests between tests, and how far ahead of and behind the head it works (before quality).
    static constexpr int kFramesSinComprobar = 60;
    static constexpr float kDistanciaDelante = 50, kDistanciaDetras = 20;
    // Beyond this distance from the aim point to the mortar, no shell is asked for.
    static constexpr float kAlcance = 20;
    // Degrees either way the music swings the barrel off the aim point; level 0.5 points straight at it.
    static constexpr float kOscilacion = 35;
    static constexpr float kSegundosParaRestablecer = 2;
    static constexpr int kDisparar = platform::AnimatorController::StringToHash("disparar");

    platform::Ref<platform::GameObject> morteroSinRomper;
    // Inactive and kinematic while the mortar is intact, each at local 0 under one parent.
    std::vector<platform::Ref<platform::Rigidbody>> partesRotas;
    // Where shells start; its forward is the launch direction.
    platform::Ref<platform::Transform> puntoDisparo;
    // The shell, with a rigid body.
    platform::Ref<platform::GameObject> disparoPrefab;
    // Shown or hidden by placement.
    platform::Ref<platform::GameObject> escudo;
    // Nothing reads it.
    platform::Ref<platform::GameObject> baseMortero;
    // Turns about its local up to aim.
    platform::Ref<platform::Transform> rotador;
    // Turned to face the aim point, so its local yaw is the aim's bearing in the barrel's frame.
    platform::Ref<platform::Transform> rotadorFalso;
    platform::Ref<platform::GameObject> explosion;

private:
    platform::Ref<platform::AudioSource> sonidoExplosion;
    platform::Ref<platform::Collider> m_collider;
    // The player's root.
    platform::Ref<platform::Transform> target;
    platform::Ref<platform::Animator> m_Animator;
    platform::WaitForSeconds esperaParaRestablecer{kSegundosParaRestablecer};

public:
    // Impulse of the next shell along the barrel.
    float fuerzaDisparo = 1;

private:
    // Game time of the first frame.
    float ultimaVezQueDispare = 0;
    int ticksSinActualizar = 0;
    ProximidadJugador::SituacionDelJugador situacionDelJugador_ = desconocido;
    // The aim point from the player's root, in world axes.
    platform::Vector3 offsetDelTarget{0, 0, 6};

public:
    void OnEnable() override;
    void Start() override;
    void Update() override;
    bool ReceiveMessage(std::string_view operation) override;

    // Launches one shell; the firing animation calls it.
    void Disparar();
    void Explotar(const platform::Vector3& direccionDisparo) override;
    // Intact again; switches the mortar off unless test mode is on.
    void Restaurar() override;

    // Launch strength for the distance from the aim point to the mortar (within reach).
    static float FuerzaDisparo(float distancia);

    ProximidadJugador::SituacionDelJugador situacionDelJugador() const { return situacionDelJugador_; }
    const platform::Vector3& offset() const { return offsetDelTarget; }

private:
    platform::Sequence EfectoExplosionDron();
    void Apuntar(const platform::Vector3& puntoApuntado);
};

}  // namespace game
