#pragma once
#include <vector>

#include "enemies/Enemigo.h"
#include "enemies/ProximidadJugador.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/core/Types.h"

namespace platform {
class AudioSource;
class Collider;
class GameObject;
class Rigidbody;
class Transform;
}  // namespace platform

namespace game {

// A drone over the track: it flies back and forth between the points its module gives it, bobs, spins its front and
// back with the music, keeps its body turned to the player's head and fires pairs of shots whenever its line of fire
// reaches the player. One hit destroys it. With `soyDeMenu` it is menu scenery that only bobs and spins.
class ControladorDron final : public platform::ComponentOf<ControladorDron, Enemigo> {
public:
    using enum ProximidadJugador::SituacionDelJugador;

    // Frames a far drone rests between tests, and how far ahead of and behind the head it works (before quality).
    static constexpr int kFramesSinComprobar = 40;
    static constexpr float kDistanciaDelante = 70, kDistanciaDetras = 30;
    // No drone fires before the run has completed this many segments (outside test mode).
    static constexpr float kTramosAntesDeDisparar = 3;
    // Length of the line of fire that must reach the player or the volume around it.
    static constexpr float kAlcanceDisparo = 200;
    // Counted frames between the two shots of a pair.
    static constexpr int kFramesEntreDisparosDelPar = 10;
    static constexpr float kSegundosParaRestablecer = 4;

    platform::Ref<platform::Transform> punto1;
    // Absent: the drone hovers at punto1.
    platform::Ref<platform::Transform> punto2;
    bool soyDeMenu = false;

private:
    platform::Ref<platform::Transform> player;
    // Progress of the current patrol leg, 0..1.
    float tMovimiento_ = 0;
    // World ends of the current leg.
    platform::Vector3 posicionInicio{0, 0, 0};
    platform::Vector3 posicionFinal{0, 0, 0};

public:
    // Patrol legs per second.
    float velocidadMovimiento = 0.5f;

private:
    bool unSoloPunto_ = false;
    // Set once the placement has finished.
    bool puedoMoverme_ = false;

public:
    // The visible body that bobs and faces the player.
    platform::Ref<platform::Transform> dronMesh;
    // Spun by the music about their own forward axis, in opposite senses.
    platform::Ref<platform::Transform> frontPart;
    platform::Ref<platform::Transform> backPart;
    // Tilted with the bob.
    platform::Ref<platform::Transform> eyePart;
    // Local height of dronMesh over one bob cycle, sampled at 0..1.
    platform::AnimationCurve curvaAnimacion;
    // Bob cycles per second.
    float velocidadAnimacionSubeyBaja = 1;
    float velocidadGiro = 1;

private:
    // Progress of the bob cycle, 0..1.
    float tAnimacion = 0;

public:
    platform::Ref<platform::GameObject> disparoPrefab;
    // The broken body, parent of the pieces while they are not flung.
    platform::Ref<platform::GameObject> dronDestruido;
    // The intact body; it faces -z, so its forward is the line of fire towards the oncoming player.
    platform::Ref<platform::GameObject> dronSinDestruir;
    platform::Ref<platform::GameObject> efectoExplosion;
    std::vector<platform::Ref<platform::Rigidbody>> piezasDron;

private:
    // Local position of each piece under dronDestruido, recorded once at the first frame.
    std::vector<platform::Vector3> posicionesPartes;
    bool posicionesPartesGrabadas = false;
    platform::SequenceHandle corrutinaEfectoDestruccion;
    platform::WaitForSeconds esperaParaRestablecer{kSegundosParaRestablecer};
    platform::Ref<platform::Collider> m_collider;
    int ticksSinActualizar = 0;
    ProximidadJugador::SituacionDelJugador situacionDelJugador_ = desconocido;
    platform::Ref<platform::AudioSource> sonidoExplosion;

public:
    // Firing counter and period c, in counted frames: a shot when the counter reaches c, another at c + 10.
    int ticksSinDisparar = 0;
    int cadaCuantoDisparo = 0;

private:
    // The drone fires only while it is less than this far ahead of the head.
    float distanciaParaDisparar_ = 20;

public:
    void OnEnable() override;
    void Start() override;
    void Update() override;

    // Puts the drone at `punto1`; after 0 or 1 s it patrols towards `punto2`, or hovers without one.
    void ColocarDron(platform::Transform& punto1, platform::Transform* punto2);
    void Explotar(const platform::Vector3& direccionDisparo) override;
    void Restaurar() override;
    void RestaurarDronPorEventoMuerte();

    float tMovimiento() const { return tMovimiento_; }
    bool unSoloPunto() const { return unSoloPunto_; }
    bool puedoMoverme() const { return puedoMoverme_; }
    float distanciaParaDisparar() const { return distanciaParaDisparar_; }
    ProximidadJugador::SituacionDelJugador situacionDelJugador() const { return situacionDelJugador_; }
    bool explotando() const { return corrutinaEfectoDestruccion.running(); }

private:
    platform::Sequence esperaParaComenzar(platform::Ref<platform::Transform> punto1,
                                          platform::Ref<platform::Transform> punto2);
    platform::Sequence EfectoExplosionDron();
    void Patrullar();
    void Animar();
    void PasoDeDisparo();
    void Disparar();
};

}  // namespace game
