/*
 * Turns a held trigger into shots and their consequences. Update reads the trigger, decides from
 * cadence and heat whether to call Disparar, and then books the heat. Disparar casts the ray at
 * once and starts two sequences: dejarDispararYa reopens the puedoDisparar gate after a wait, and
 * Explotar flies a bullet and applies the hit through AplicarImpacto on arrival. Start builds the
 * ring of bullets that balaActual walks through; with an empty ring shots still hit, but nothing
 * visible flies.
 */
#include "weapons/CrossbowShoot.h"

#include <glm/geometric.hpp>

#include "enemies/DisparadorTargets.h"
#include "enemies/Enemigo.h"
#include "flow/AccionesJugador.h"
#include "flow/PlayerVR.h"
#include "mechanisms/interruptorDisparableParaPuerta.h"
#include "mechanisms/sorteraPulsadorQueMeAbre.h"
#include "menu/BotonMenu.h"
#include "menu/ManagerCalidad.h"
#include "menu/ManagerSonidos.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/PrefabPool.h"
#include "platform/core/Quaternions.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/TrailRenderer.h"
#include "score/Puntos.h"
#include "weapons/ControladorBalaJugador.h"

namespace game {

using platform::GameObject;
using platform::Time;
using platform::Transform;
using platform::Vector3;

namespace {

constexpr int kDispara = platform::AnimatorController::StringToHash("Dispara");
constexpr int kEnfriar = platform::AnimatorController::StringToHash("Enfriar");
constexpr platform::Color kFrio{0, 1, 1, 1};
constexpr platform::Color kCaliente{1, 0, 0, 1};
constexpr float kAlcanceRayo = 100;
// Where a bullet goes when the ray found nothing, units ahead of the muzzle.
constexpr float kDistanciaFallo = 40;
// Bullets leave this far ahead of the muzzle.
constexpr float kSalida = 1;
// Units per second, before the player's own speed is added twice.
constexpr float kVelocidadBala = 150;
// Flights longer than this take half the time they would at the bullet's speed.
constexpr float kDistanciaVueloLargo = 20;
// Share of the heat limit at or below which a cooling blaster fires again.
constexpr float kReanudarEnfriamiento = 0.2f;

void Sonar(const Vector3& posicion, ManagerSonidos::tiposSonido tipo) {
    if (ManagerSonidos* s = ManagerSonidos::instance) s->SuenaAqui(posicion, tipo);
}

}  // namespace

Transform& CrossbowShoot::Boca() const {
    Transform* t = posicionDisparo.get();
    return t ? *t : transform();
}

void CrossbowShoot::Start() {
    if (transform().childCount() > 0) transform().GetChild(0)->setLocalEulerAngles({-30, 0, 0});
    sndRecalentar = GetComponent<platform::AudioSource>();
    m_Animator = GetComponent<platform::Animator>();
    if (!posicionDisparo) posicionDisparo = &transform();
    if (Transform* padre = posicionDisparo->parent()) fire = &padre->gameObject();
    puedoDisparar = true;
    etiquetaImpacto_.reserve(32);
    CrearBalas();
}

Transform& CrossbowShoot::Almacen() const {
    Transform* t = posicionAlmacen.get();
    return t ? *t : transform();
}

void CrossbowShoot::CrearBalas() {
    if (!balas.empty()) return;
    if (!balaPrefab) {
        platform::Log::Warning("CrossbowShoot on '", name(), "': no bullet template; its shots fly no bullet");
        return;
    }
    // Only a warning: such copies enter the ring as null, so code that walks the ring must test
    // each entry.
    if (!balaPrefab->GetComponent<ControladorBalaJugador>())
        platform::Log::Warning("CrossbowShoot on '", name(), "': the bullet template has no ControladorBalaJugador");
    Transform& almacen = Almacen();
    const platform::Quaternion rotacion = Boca().rotation();
    // A negative count is clamped, because as a std::size_t it would become a huge reservation.
    balas.reserve(static_cast<std::size_t>(numBalas > 0 ? numBalas : 0));
    for (int i = 0; i < numBalas; ++i) {
        GameObject& copia = platform::Instantiate(*balaPrefab, almacen.position(), rotacion, &almacen);
        copia.name = "Bala_" + std::to_string(i);
        balas.emplace_back(copia.GetComponent<ControladorBalaJugador>());
    }
}

void CrossbowShoot::PosicionarBalas() {
    const Vector3 almacen = Almacen().position();
    for (const auto& b : balas)
        if (b) b->transform().setPosition(almacen);
}

void CrossbowShoot::OnDisable() {
    for (const auto& b : balas)
        if (b && b->trail) b->trail->setEnabled(false);
    PosicionarBalas();
}

void CrossbowShoot::Update() {
    PlayerVR* player = PlayerVR::instance;
    float v = 0;
    if (player && player->sinVR) {
        v = platform::Input::GetKey(platform::Key::LeftControl) ? 1.0f : 0.0f;
    } else if (AccionesJugador* acciones = AccionesJugador::instance) {
        v = derecho ? acciones->triggerDerecho : acciones->triggerIzquierdo;
    }
    // Placed before the pause check, so the trigger model still follows the input while the game
    // is paused.
    if (gatilloModel) gatilloModel->setLocalPosition({0, 0, -kRecorridoGatillo * v});
    if (player && player->estadoActual == PlayerVR::pausa) return;

    if (materialTemperatura) {
        // Heat as a share of the limit, e.g. 9 of 45 gives 0.2; a limit of zero or less counts as
        // fully hot and avoids the division.
        const float calor = temperaturaMaxima > 0 ? temperaturaActual / static_cast<float>(temperaturaMaxima) : 1.0f;
        materialTemperatura->setColor(platform::Mathf::Lerp(kFrio, kCaliente, calor));
    }

    bool disparo = false;
    // Letting go below half a pull wipes the heat, ends any cooling and reopens the gate without
    // waiting for dejarDispararYa. Exactly 0.5 neither releases nor fires.
    if (v < 0.5f) {
        puedoDisparar = true;
        primerGatillazo = true;
        temperaturaActual = 0;
        enfriandose = false;
    } else if (enfriandose) {
        if (temperaturaActual > 0) {
            temperaturaActual -= Time::deltaTime() * velocidadEnfriamiento;
        } else {
            enfriandose = false;
            temperaturaActual = 0;
        }
        // With a limit of 45, cooling starts at 46 and firing resumes at 9: 37 units at 20 per
        // second take about 1.85 s. That shot ends the cooling early, leaving the heat near 10.
        disparo = v > 0.5f && (temperaturaActual <= kReanudarEnfriamiento * static_cast<float>(temperaturaMaxima) ||
                               primerGatillazo);
    } else {
        disparo = v > 0.5f;
    }
    if (!disparo || !puedoDisparar) return;

    // The heat counts every call, also one that fired nothing because the player is dead.
    Disparar();
    enfriandose = false;
    temperaturaActual += 1;
    // Strictly above: from zero heat and with a limit of 45, the 45th call still passes and the
    // 46th overheats.
    if (temperaturaActual > static_cast<float>(temperaturaMaxima)) {
        if (sndRecalentar) sndRecalentar->Play();
        ManagerCalidad* calidad = ManagerCalidad::instance;
        // Without a ManagerCalidad the smoke is shown. It is switched off first because it may
        // still be on from the last overheat.
        if (humoPistola && !(calidad && calidad->calidad == ManagerCalidad::muyBaja)) {
            humoPistola->SetActive(false);
            humoPistola->SetActive(true);
        }
        if (m_Animator) m_Animator->SetTrigger(kEnfriar);
        enfriandose = true;
        if (PlayerVR* player = PlayerVR::instance) player->Vibra(Mano(), PlayerVR::recalentado);
        eventoRecalentado.Invoke(derecho);
    }
}

platform::XRNode CrossbowShoot::Mano() const {
    return derecho ? platform::XRNode::RightHand : platform::XRNode::LeftHand;
}

// The ray decides the hit here, while its effects wait for the bullet's flight in Explotar. A dead
// player leaves before the gate closes, so puedoDisparar stays as it was.
void CrossbowShoot::Disparar() {
    PlayerVR* player = PlayerVR::instance;
    if (player && player->estadoActual == PlayerVR::muerto) return;
    if (m_Animator) m_Animator->SetTrigger(kDispara);
    puedoDisparar = false;
    if (fire) {
        fire->SetActive(false);
        fire->SetActive(true);
    }
    if (player && Time::timeScale() < 1) player->velocidadExtraPorDisparo = 20;

    const Transform& boca = Boca();
    platform::RaycastHit rayo;
    // Cleared first, so that a miss leaves a null collider and not the previous shot's.
    hit = ImpactoDisparo{};
    if (platform::Physics::Raycast(boca.position(), boca.forward(), kAlcanceRayo, rayo, layersIgnorados)) {
        hit.point = rayo.point;
        hit.normal = rayo.normal;
        hit.distance = rayo.distance;
        hit.collider = rayo.collider;
    }
    // Explotar takes the record by value: the next shot overwrites hit while this bullet may still
    // be flying.
    StartSequence(Explotar(hit));
    // A release can reopen the gate while an older wait is still running. Left alive, that wait
    // would reopen it too soon after this shot.
    if (corutineDejarDeDisparar) StopSequence(corutineDejarDeDisparar);
    corutineDejarDeDisparar = StartSequence(dejarDispararYa());
    if (player) player->Vibra(Mano(), PlayerVR::disparo);
    eventoDisparo.Invoke(derecho);
}

// Holds the gate shut between shots: 0.2 s after the first shot of a pull, then 0.05 s with one
// weapon or 0.1 s with two, so at most about 20 or 10 shots a second. A release sets
// primerGatillazo again, so a new pull starts with the long wait.
platform::Sequence CrossbowShoot::dejarDispararYa() {
    if (primerGatillazo) {
        primerGatillazo = false;
        co_await espera1;
    } else if (PlayerVR::instance && PlayerVR::instance->dosArmas) {
        co_await espera2dosManos;
    } else {
        co_await espera2unaMano;
    }
    puedoDisparar = true;
    corutineDejarDeDisparar = {};
}

// Frames pass at each NextFrame, so the bullet and the collider, which may be destroyed meanwhile,
// are held through a Ref and looked up again afterwards.
platform::Sequence CrossbowShoot::Explotar(ImpactoDisparo registro) {
    // Wraps the ring: with 12 bullets, index 12 becomes 0, the oldest launch, which is reused even
    // if still flying. An empty ring leaves bala null, and the timing and the hit go on without
    // it.
    if (balaActual >= static_cast<int>(balas.size())) balaActual = 0;
    const Transform& boca = Boca();
    const Vector3 salida = boca.position() + boca.forward() * kSalida;
    const Vector3 impacto = registro.collider ? registro.point : boca.position() + boca.forward() * kDistanciaFallo;

    ControladorBalaJugador* bala = balaActual < static_cast<int>(balas.size()) ? balas[balaActual].get() : nullptr;
    if (bala) {
        bala->disparada = true;
        bala->transform().SetPositionAndRotation(salida, boca.rotation());
    }
    ++balaActual;

    const float velocidad = 2 * glm::length(PlayerVR::instance ? PlayerVR::instance->velocidadJugador : Vector3(0))
                            + kVelocidadBala;
    const float distancia = glm::distance(salida, impacto);
    // Example for a miss by a player at rest: 40 - 1 = 39 units at 150 per second is 0.26 s,
    // halved to 0.13 s because 39 exceeds 20. A player speed of 10 raises the 150 to 170.
    float t1 = distancia / velocidad;
    if (distancia > kDistanciaVueloLargo) t1 *= 0.5f;

    float t = 0;
    if (bala && bala->trail) bala->trail->setEnabled(true);
    if (bala) bala->ReiniciarBala();
    const platform::Ref<ControladorBalaJugador> enVuelo = bala;
    // A zero t1 skips the loop, so t / t1 never divides by zero.
    while (t < t1) {
        if (ControladorBalaJugador* b = enVuelo.get())
            b->transform().setPosition(platform::Mathf::Lerp(salida, impacto, t / t1));
        t += Time::deltaTime();
        co_await platform::NextFrame{};
    }

    if (ControladorBalaJugador* b = enVuelo.get()) {
        if (b->trail) b->trail->setEnabled(false);
        b->transform().setPosition(Almacen().position());
    }
    // Looked up only now: a collider destroyed during the flight reads null, and the shot ends
    // like a miss, with no eventoImpacto.
    platform::Collider* collider = registro.collider.get();
    if (!collider) co_return;
    etiquetaImpacto_.assign(collider->gameObject().tag);
    Enemigo* destruido = AplicarImpacto(*collider, registro.point);
    eventoImpacto.Invoke(etiquetaImpacto_, destruido);
}

// Dispatches on the tag. Branches that return have finished with the hit; a switch, an already
// dead enemy or target, or one of these tags without its component falls through to the sound and
// wall effect at the end.
Enemigo* CrossbowShoot::AplicarImpacto(platform::Collider& collider, const Vector3& punto) {
    GameObject& go = collider.gameObject();
    Transform& tc = go.transform();
    const Vector3 posicion = tc.position();
    const Vector3 haciaImpacto = punto - Boca().position();
    const float largo = glm::length(haciaImpacto);
    // Unit vector from the muzzle, or zero when both points coincide, which avoids dividing by
    // zero.
    const Vector3 dir = largo > 0 ? haciaImpacto / largo : Vector3(0);

    if (go.CompareTag("enemigo")) {
        Enemigo* enemigo = go.GetComponent<Enemigo>();
        if (enemigo && !enemigo->muerto) {
            enemigo->Explotar(dir);
            // A hit that leaves the enemy alive also returns here, but reports null because
            // nothing was destroyed.
            return enemigo->muerto ? enemigo : nullptr;
        }
    }
    if (go.CompareTag("Interruptor")) {
        if (auto* interruptor = go.GetComponent<interruptorDisparableParaPuerta>()) {
            interruptor->verde = !interruptor->verde;
            interruptor->reproduceSonidoActivacion();
            if (sorteraPulsadorQueMeAbre* puerta = interruptor->quienEsMiPuertaSorteadora.get()) {
                puerta->PonerCablesDelColorQueToqueSegunInterruptores();
                puerta->cambiarMaterialPulsador(go, interruptor->verde);
            }
            eventoInterruptor.Invoke(interruptor->verde);
        }
    }
    if (go.CompareTag("targetBonus")) {
        DisparadorTargets* target = tc.parent() ? tc.parent()->gameObject().GetComponent<DisparadorTargets>() : nullptr;
        if (target && !target->estoyMuerto) {
            if (Puntos* puntos = Puntos::instance) {
                puntos->targetsDestridos += 1;
                puntos->InstanciarEfectoPuntos(posicion, kPuntosDiana);
            }
            target->Explotar(dir);
            eventoDiana.Invoke(kPuntosDiana);
            return nullptr;
        }
    }
    if (go.CompareTag("boton")) {
        if (auto* boton = go.GetComponent<BotonMenu>()) boton->DisparoEnBoton(derecho);
        EfectoImpacto(punto);
        return nullptr;
    }
    if (go.CompareTag("piezaRota")) {
        if (Transform* padre = tc.parent()) {
            const Vector3 centro = padre->position() + Vector3(0, 1.5f, 0);
            // Detaching a piece shifts the rest down, so child 0 is taken each time: 3 pieces
            // leave 2, 1, then 0. The number of rounds is read once up front, since the child
            // count shrinks as the loop runs.
            for (int i = 0, n = padre->childCount(); i < n && padre->childCount() > 0; ++i) {
                Transform* pieza = padre->GetChild(0);
                if (auto* cuerpo = pieza->gameObject().GetComponent<platform::Rigidbody>()) {
                    // A kinematic body ignores forces, so this must come before the push.
                    cuerpo->isKinematic = false;
                    cuerpo->AddExplosionForce(100, centro, 2, 0, platform::ForceMode::Force);
                }
                pieza->SetParent(nullptr, true);
            }
        } else {
            // A piece without a parent, such as one freed above, is pushed alone and shrinks by a
            // fifth per hit: 1, 0.8, 0.64.
            if (platform::Rigidbody* cuerpo = collider.attachedRigidbody())
                cuerpo->AddForce(dir * 10.0f, platform::ForceMode::Impulse);
            tc.setLocalScale(tc.localScale() * 0.8f);
        }
        Sonar(posicion, ManagerSonidos::explosion);
        EfectoImpacto(punto);
        return nullptr;
    }
    if (go.CompareTag("piezaRota2")) {
        // Unlike piezaRota, nothing is detached here: the parent's own body takes the push.
        if (Transform* padre = tc.parent())
            if (auto* cuerpo = padre->gameObject().GetComponent<platform::Rigidbody>()) {
                cuerpo->isKinematic = false;
                cuerpo->AddForce(dir * 10.0f, platform::ForceMode::Impulse);
            }
        EfectoImpacto(punto);
        return nullptr;
    }
    if (go.CompareTag("parteObstaculo")) {
        Sonar(posicion, ManagerSonidos::obstaculoGolpeado);
    } else if (go.CompareTag("escudo")) {
        Sonar(posicion, ManagerSonidos::escudoGolpeado);
    } else {
        Sonar(posicion, ManagerSonidos::explosion);
    }
    EfectoImpacto(punto);
    return nullptr;
}

// Turns the pooled effect toward the muzzle, or leaves it unrotated when the point is the muzzle
// itself, as a zero vector gives no direction. explosionInstancia keeps just the latest effect.
void CrossbowShoot::EfectoImpacto(const Vector3& punto) {
    if (!impactoParedPrefab) return;
    const Vector3 haciaBoca = Boca().position() - punto;
    const platform::Quaternion rotacion = glm::length(haciaBoca) > 0 ? platform::Quaternions::LookRotation(haciaBoca)
                                                                      : platform::Quaternions::Identity();
    auto& pool = platform::PrefabPool::Current();
    GameObject& efecto = pool.Spawn(*impactoParedPrefab, punto, rotacion);
    explosionInstancia = &efecto;
    pool.Despawn(efecto, 5);
}

}  // namespace game
