/*
 * Moves a chain of body parts, spits pieces at the player and puts both back. In a frame, the
 * proximity gate comes first, then the parts are moved, then the mouth test decides whether a spit
 * is tried. `disparoAcutal` links spitting and resetting: a spit frees that piece, hides a part
 * counted from the tail and advances the index, while the reset gathers the pieces, shows the
 * parts and returns the index to zero. Losing a part is a separate path that Update does not take
 * and that ends in a timed sequence. Scales must be recorded before the parts can move.
 */
#include "enemies/ControladorGusano.h"

#include <algorithm>
#include <cmath>

#include "flow/PlayerVR.h"
#include "mechanisms/ValoresDeMusicaParaObjetos.h"
#include "menu/ManagerCalidad.h"
#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/core/Quaternions.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace game {

using platform::Mathf;
using platform::Time;
using platform::Transform;
using platform::Vector3;

void ControladorGusano::OnEnable() { Restablecer(); }

void ControladorGusano::GrabarEscalasIniciales() {
    escalaInicialPartes.resize(partes.size());
    // An absent part still gets an entry, so index i means the same part in both lists.
    for (std::size_t i = 0; i < partes.size(); ++i)
        escalaInicialPartes[i] = partes[i] ? partes[i]->localScale() : Vector3(1, 1, 1);
}

void ControladorGusano::Start() {
    GrabarEscalasIniciales();
    situacionDelJugador = desconocido;
    if (PlayerVR::instance) PlayerVR::instance->eventoRestaurar.Subscribe(this, &ControladorGusano::Restablecer);
}

bool ControladorGusano::JugadorCerca() {
    if (!ManagerCalidad::instance) return true;
    // The left operand has to run first: apart from Start, it is what updates
    // `situacionDelJugador`, which the right operand then reads. Swapped, the test would use the
    // previous result.
    return ProximidadJugador::Evaluar(ticksSinActualizar, situacionDelJugador, transform(), kFramesSinComprobar,
                                      static_cast<float>(distanciaAlaQueTengoQueActivarme), kDistanciaDetras) &&
           situacionDelJugador == cerca;
}

void ControladorGusano::Update() {
    if (!JugadorCerca()) return;
    Seguir();
    if (JugadorDelanteDeLaBoca()) Disparar();
}

void ControladorGusano::Seguir() {
    const float dt = Time::deltaTime();
    const ValoresDeMusicaParaObjetos* musica = ValoresDeMusicaParaObjetos::instance;
    // The shorter list bounds the loop, so nothing moves until the scales have been recorded.
    const std::size_t n = std::min(partes.size(), escalaInicialPartes.size());
    // Head first, so that a part chases the place the one in front has already taken this frame.
    for (std::size_t i = 0; i < n; ++i) {
        Transform* parte = partes[i];
        if (!parte) continue;
        // Lerping from the recorded scale by one frame's time lets the music add only a frame's share of the swell.
        const Vector3 inicial = escalaInicialPartes[i];
        const float banda = musica ? musica->NivelDeBarra(static_cast<int>(i)) : 0.0f;
        // With a rest scale of 1, `maximaEscala` 4, band level 1 and a 0.02 s frame, s is 1 + 3 x
        // 0.02 = 1.06; a silent band gives 0.98. The part then covers a tenth of the way there (5
        // x 0.02).
        const float s = Mathf::Lerp(inicial.x, maximaEscala * banda, dt);
        const Vector3 objetivo(s, s, escalaUniforme ? s : inicial.z);
        parte->setLocalScale(Mathf::Lerp(parte->localScale(), objetivo, VelocidadLerpEscalaRotacion * dt));

        if (i > 0) {
            const Transform* delante = partes[i - 1];
            if (!delante) continue;
            parte->setLocalRotation(platform::Quaternions::Lerp(parte->localRotation(), delante->localRotation(),
                                                                VelocidadLerpEscalaRotacion * dt));
            // With the default offset, a part whose leader is at local z 0 aims for -1.25, and the
            // next one for 1.25 behind that. Covering only a share of the gap per frame makes the
            // chain lag and bend when the head turns.
            parte->setLocalPosition(Mathf::Lerp(parte->localPosition(),
                                                delante->localPosition() + Vector3(0, 0, distanciaEntreObjetos),
                                                velocidadMovimiento * dt));
        } else if (objetoQueSigo && !muerto) {
            // After a part loss the head skips this branch and only swells, while the others keep
            // closing up behind it.
            parte->LookAt(*objetoQueSigo);
            const float nivel = musica ? musica->nivelDeMusica : 0.0f;
            // Level 0 puts the aim 1 unit under the guide, 0.05 level with it and 0.1 puts it 1
            // unit above.
            const Vector3 destino = objetoQueSigo->position() + Vector3(0, kSubidaPorNivel * nivel - kBajoElGuia, 0);
            parte->setPosition(Mathf::Lerp(parte->position(), destino, dt));
        }
    }
}

bool ControladorGusano::JugadorDelanteDeLaBoca() const {
    const PlayerVR* player = PlayerVR::instance;
    if (!player || !player->cabeza || !puntoDisparo || partes.empty() || !partes.front()) return false;
    const Vector3 haciaJugador = player->cabeza->position() - partes.front()->position();
    const float distancia = glm::length(haciaJugador);
    // The negated comparison also refuses a NaN distance, and zero is refused because the vector
    // is divided by it below.
    if (!(distancia < distanciaParaDisparar) || distancia <= 0) return false;
    const float coseno = glm::dot(haciaJugador / distancia, puntoDisparo->forward());
    // The cosine falls as the angle grows, so greater means inside the cone; the limit is about
    // 0.866. A head 10 units ahead and 5 aside gives 0.894 and passes, 10 ahead and 6 aside gives
    // 0.857 and fails.
    return coseno > std::cos(kAnguloBoca * Mathf::Deg2Rad);
}

// Callable from outside, so it checks the head and the parts again instead of relying on the mouth
// test.
void ControladorGusano::Disparar() {
    const PlayerVR* player = PlayerVR::instance;
    if (!player || player->estadoActual != PlayerVR::jugando) return;
    if (Time::time() - momentoUltimoDisparo < coldownDisparo) return;
    if (!player->cabeza || partes.empty() || !partes.front()) return;
    // No spit once the player's head has gone past the worm's head along z.
    if (player->cabeza->position().z > partes.front()->position().z) return;
    // Stamped before the check for a remaining piece: once the pieces run out, the particles still
    // play at this cadence but nothing is thrown.
    momentoUltimoDisparo = Time::time();
    if (particulasDisparo) particulasDisparo->Play();
    if (disparoAcutal < 0 || disparoAcutal >= static_cast<int>(disparos.size())) return;

    const auto k = static_cast<std::size_t>(disparoAcutal);
    if (Transform* pieza = disparos[k]; pieza && puntoDisparo) {
        // Detached from the resting parent, so the piece no longer moves with the worm while it
        // flies.
        pieza->SetParent(nullptr, true);
        pieza->setPosition(puntoDisparo->position());
        if (auto* cuerpo = pieza->gameObject().GetComponent<platform::Rigidbody>()) {
            cuerpo->isKinematic = false;
            // A force acts through the next physics step only, then it is cleared.
            cuerpo->AddForce(puntoDisparo->forward() * fuerzaDisparo, platform::ForceMode::Force);
            // The push alone sets the flight, not what the body kept from riding along; after the push, which
            // makes the body dynamic, or the physics would ignore it.
            cuerpo->setVelocity(Vector3(0));
            cuerpo->setAngularVelocity(Vector3(0));
        }
    }
    // Tail first; the head is never the one hidden.
    const std::ptrdiff_t parte = static_cast<std::ptrdiff_t>(partes.size()) - static_cast<std::ptrdiff_t>(k) - 1;
    // With 5 parts and 4 pieces, piece 0 hides part 4 and piece 3 hides part 1. A fifth piece
    // would give index 0, which the test leaves shown.
    if (parte > 0) MostrarParte(static_cast<std::size_t>(parte), false);
    disparoAcutal += 1;
}

void ControladorGusano::Restablecer() {
    if (!disparosPadre) return;
    for (std::size_t i = 0; i < disparos.size(); ++i) {
        Transform* pieza = disparos[i];
        if (!pieza) continue;
        // Kinematic again before it is parked, or the physics would go on moving it away from the
        // rest spot.
        if (auto* cuerpo = pieza->gameObject().GetComponent<platform::Rigidbody>()) cuerpo->isKinematic = true;
        pieza->SetParent(disparosPadre.get(), false);
        pieza->setLocalPosition(Vector3(0));
        // Spits hide parts n - 1 down to 1, so with one piece fewer than parts this shows all of
        // them again.
        MostrarParte(i + 1, true);
    }
    disparoAcutal = 0;
}

// The object itself stays active, so Seguir keeps moving a hidden part and it reappears in its
// place in the chain. An index past the end is ignored.
void ControladorGusano::MostrarParte(std::size_t i, bool visible) {
    if (i >= partes.size() || !partes[i]) return;
    platform::GameObject& go = partes[i]->gameObject();
    if (auto* malla = go.GetComponent<platform::MeshRenderer>()) malla->setEnabled(visible);
    if (auto* volumen = go.GetComponent<platform::Collider>()) volumen->setEnabled(visible);
}

bool ControladorGusano::ParteVisible(std::size_t i) const {
    if (i >= partes.size() || !partes[i]) return false;
    const auto* malla = partes[i]->gameObject().GetComponent<platform::MeshRenderer>();
    return malla && malla->enabled();
}

void ControladorGusano::PerderParte(int indexParte, const Vector3& direccionDisparo) {
    if (!gameObject().activeInHierarchy()) return;
    if (indexParte < 0 || indexParte >= static_cast<int>(partes.size()) || !partes[indexParte]) return;
    Transform& parte = *partes[indexParte];
    parte.gameObject().SetActive(false);
    muerto = true;
    if (indexParte >= static_cast<int>(disparos.size()) || !disparos[indexParte]) return;
    Transform& pieza = *disparos[indexParte];
    pieza.gameObject().SetActive(true);
    // These are local values, so the piece covers the lost part only if both parents share the
    // same frame.
    pieza.setLocalPosition(parte.localPosition());
    pieza.setLocalRotation(parte.localRotation());
    pieza.setLocalScale(parte.localScale());
    StartSequence(EfectoDesaparicion(&pieza, direccionDisparo));
}

// Both arguments are taken by value because the sequence outlives the call that starts it. After a
// wait the piece is tested again, since it may have been destroyed meanwhile.
platform::Sequence ControladorGusano::EfectoDesaparicion(platform::Ref<Transform> pieza, Vector3 direccionDisparo) {
    const PlayerVR* player = PlayerVR::instance;
    auto* malla = pieza ? pieza->gameObject().GetComponent<platform::MeshRenderer>() : nullptr;
    if (malla && player && player->materialEfectoMuerte) malla->setSharedMaterial(player->materialEfectoMuerte);
    co_await esperaEfectoMuerte;
    if (!pieza) co_return;
    malla = pieza->gameObject().GetComponent<platform::MeshRenderer>();
    player = PlayerVR::instance;
    if (malla && player && player->materialPiezaRota) malla->setSharedMaterial(player->materialPiezaRota);
    if (auto* cuerpo = pieza->gameObject().GetComponent<platform::Rigidbody>()) {
        cuerpo->isKinematic = false;
        cuerpo->AddForce(direccionDisparo * 10.0f, platform::ForceMode::Impulse);
        // The axis is square to both the push and the vertical: a push along (0, 0, -1) tumbles
        // the piece about x. A vertical push gives no spin.
        cuerpo->AddTorque(glm::cross(direccionDisparo, Vector3(0, 1, 0)) * 10.0f, platform::ForceMode::Impulse);
    }
    const Vector3 escala = pieza->localScale();
    // Shrinks away over 2 s of game time.
    float t = 0;
    while (t < 1) {
        pieza->setLocalScale(Mathf::Lerp(escala, Vector3(0), t));
        t += 0.5f * Time::deltaTime();
        co_await platform::NextFrame{};
        if (!pieza) co_return;
    }
    // Put away as it was built: at the rest spot, unturned, at full size.
    pieza->setLocalScale(escala);
    pieza->setLocalPosition(Vector3(0));
    pieza->setLocalRotation(platform::Quaternions::Identity());
    pieza->gameObject().SetActive(false);
}

}  // namespace game
