#pragma once
#include <vector>

#include "enemies/ProximidadJugador.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/core/Types.h"

namespace platform {
class AudioSource;
class BandLevel;
class GameObject;
class Rigidbody;
class Transform;
}  // namespace platform

namespace game {

// A bonus target: a disc that pops out of its housing along its local z with the level of one music band and
// sinks back when the band is quiet. A shot breaks it into pieces; it comes back whole after a wait, but stays
// retracted until the player's restore event. The collider tagged "targetBonus" is the disc itself, a direct
// child of this object, so the hit dispatch finds this component on the collider's parent.
class DisparadorTargets final : public platform::ComponentOf<DisparadorTargets> {
public:
    using enum ProximidadJugador::SituacionDelJugador;

    static constexpr int kFramesSinComprobar = 50;
    static constexpr float kDistanciaDelante = 90, kDistanciaDetras = 20;
    // Local z of the disc at rest and fully out.
    static constexpr float kZReposo = 0.211f, kZFuera = 4.43f;
    // Pop-out amounts: below the first the disc rests; from it up to the second it is driven to the second and held.
    static constexpr float kUmbralSalida = 0.2f, kSalidaMinima = 0.44f;
    // Near frames the disc is held out after the band first reaches the threshold.
    static constexpr int kFramesRetenido = 44;
    // How fast the disc follows its aim, per second.
    static constexpr float kSuavizado = 5;
    static constexpr float kSegundosParaRestablecer = 4;
    // Degrees per second of the disc spin.
    static constexpr float velocidadGiro = 100;

private:
    // The disc that pops out: the first child.
    platform::Ref<platform::Transform> target_;

public:
    // Band level to pop-out amount (0 at rest, 1 fully out).
    platform::AnimationCurve curvaAnimacion;
    float velocidadAnimacion = 0;

private:
    // Broken since the last restore event: the disc stays in.
    bool roto_ = false;

public:
    // The band this target follows; picked at random at the first frame.
    platform::Ref<platform::BandLevel> levelAEvaluar;

private:
    // Shrink timer of the explosion sequence, seconds; only disabling the target sets it back to 0, so after one
    // full shrink later explosions restore with the pieces at full size.
    float t_ = 0;
    platform::Vector3 posicionInicial{0, 0, 0};
    int ticksForzadosSinBajar_ = 0;

public:
    // Exploded and not yet restored.
    bool estoyMuerto = false;
    platform::Ref<platform::GameObject> efectoExplosion;
    platform::Ref<platform::GameObject> dianaSinRomper;
    // Parent of the pieces while they rest.
    platform::Ref<platform::GameObject> dianaRota;
    // Spun about their local up axes in opposite senses with the music.
    platform::Ref<platform::Transform> discoMedio;
    platform::Ref<platform::Transform> discoBordeCentro;
    std::vector<platform::Ref<platform::Rigidbody>> partesDiscoRoto;

private:
    // Local position of each piece under dianaRota, recorded at the first frame.
    std::vector<platform::Vector3> posicionesPartes;
    bool posicionesPartesGrabadas = false;
    platform::WaitForSeconds esperaParaRestablecer{kSegundosParaRestablecer};
    platform::SequenceHandle corrutinaRestaurar;
    platform::Ref<platform::AudioSource> sonidoExplosion;
    int ticksSinActualizar = 0;
    ProximidadJugador::SituacionDelJugador situacionDelJugador_ = desconocido;

public:
    void Start() override;
    void Update() override;
    void OnDisable() override;

    // Breaks the target; `direccionDisparo` is the unit vector of the shot's travel. Nothing while already broken.
    void Explotar(const platform::Vector3& direccionDisparo);
    // Whole again and shootable; the disc stays in until the restore event.
    void Restaurar();
    void RestablecerPorEventoMuerte();
    // Records each piece's local position under dianaRota as its rest; the first frame does it, and the model
    // once it has built the pieces, so that copies carry the storage.
    void GrabarPosicionesPartes();

    platform::Transform* target() const { return target_.get(); }
    bool roto() const { return roto_; }
    float t() const { return t_; }
    int ticksForzadosSinBajar() const { return ticksForzadosSinBajar_; }
    ProximidadJugador::SituacionDelJugador situacionDelJugador() const { return situacionDelJugador_; }
    bool explotando() const { return corrutinaRestaurar.running(); }

private:
    void Salir();
    void GirarDiscos();
    // The pieces back under dianaRota at their recorded places, kinematic and full size; dianaRota hidden.
    void RecogerPiezas();
    platform::Sequence ExplotarYRetornar();
};

}  // namespace game
