/*
 * Runs a mortar from aiming and firing to its destruction and return. Update turns the barrel and,
 * within reach, sets the launch strength and triggers the firing animation, which comes back as a
 * message to launch the shell. Explotar swaps the whole model for loose pieces and starts a
 * sequence that waits, shrinks them and ends in Restaurar. While muerto is set, Update and
 * Disparar do nothing.
 */
#include "enemies/ControladorMortero.h"

#include <glm/geometric.hpp>

#include "flow/PlayerVR.h"
#include "mechanisms/ValoresDeMusicaParaObjetos.h"
#include "menu/ManagerSonidos.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/core/PrefabPool.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace game {

using platform::Mathf;
using platform::Time;
using platform::Transform;
using platform::Vector3;

namespace {

bool ModoLab() { return PlayerVR::instance && PlayerVR::instance->modoLab; }

// Without a music analyser the barrel points straight at the aim point.
float NivelDeMusica() {
    return ValoresDeMusicaParaObjetos::instance ? ValoresDeMusicaParaObjetos::instance->nivelDeMusica : 0.5f;
}

}  // namespace

// Linear between 2 and 11 units, constant outside: 1 gives 2, 5 gives 4.8, 10 gives 9.3, and 11 or
// more gives 10.
float ControladorMortero::FuerzaDisparo(float d) {
    if (d >= 11) return 10;
    if (d < 2) return 2;
    return 0.9f * d + 0.3f;
}

void ControladorMortero::OnEnable() {
    // A mortar switched off in mid-explosion comes back with muerto still set. Outside test mode
    // this restore switches it off again.
    if (muerto) Restaurar();
}

void ControladorMortero::Start() {
    sonidoExplosion = GetComponent<platform::AudioSource>();
    m_Animator = GetComponent<platform::Animator>();
    m_collider = GetComponent<platform::Collider>();
    // Taken just once: with no player at this moment target stays null, and Update then returns
    // before aiming.
    if (PlayerVR::instance) target = &PlayerVR::instance->transform();
    ultimaVezQueDispare = Time::time();
    muerto = false;
    situacionDelJugador_ = desconocido;
}

void ControladorMortero::Update() {
    const PlayerVR* p = PlayerVR::instance;
    if (!p || muerto || (p->estadoActual != PlayerVR::jugando && !p->modoLab)) return;
    // Evaluar has to run before the situation is compared, because it is what brings
    // situacionDelJugador_ up to date.
    if (!ProximidadJugador::Evaluar(ticksSinActualizar, situacionDelJugador_, transform(), kFramesSinComprobar,
                                    kDistanciaDelante, kDistanciaDetras) ||
        situacionDelJugador_ != cerca || !target)
        return;

    // The offset leads the player along world z: with the root at z 10, the aim point is at z 16.
    const Vector3 puntoApuntado = target->position() + offsetDelTarget;
    // Once the player has passed, the barrel keeps its last bearing; it still fires.
    if (target->position().z < transform().position().z) Apuntar(puntoApuntado);

    if (Time::time() - ultimaVezQueDispare > tiempoEntreDisparos) {
        const float d = glm::distance(puntoApuntado, transform().position());
        if (d > kAlcance) return;
        // Stored before the trigger, since the animation launches the shell later and Disparar
        // reads the strength then.
        fuerzaDisparo = FuerzaDisparo(d);
        // The trigger waits for the firing animation to come round again, which paces the shells.
        if (m_Animator) m_Animator->SetTrigger(kDisparar);
    }
}

void ControladorMortero::Apuntar(const Vector3& puntoApuntado) {
    if (!rotadorFalso || !rotador) return;
    rotadorFalso->LookAt(puntoApuntado);
    const float haciaElPunto = rotadorFalso->localEulerAngles().y;
    // Level 0 aims 35 degrees below the bearing, 0.5 right on it and 1 35 degrees above it.
    const float objetivo = haciaElPunto - kOscilacion + 2 * kOscilacion * NivelDeMusica();
    // Closes a share of the remaining angle per frame, about a sixth at 60 frames per second, and
    // LerpAngle takes the short way round across 0/360.
    const float yaw = Mathf::LerpAngle(rotador->localEulerAngles().y, objetivo, 10 * Time::deltaTime());
    rotador->setLocalEulerAngles({0, yaw, 0});
}

bool ControladorMortero::ReceiveMessage(std::string_view operation) {
    if (operation != "Disparar") return false;
    Disparar();
    return true;
}

void ControladorMortero::Disparar() {
    // The animation's message can still arrive after a hit, so a destroyed mortar must refuse it.
    if (muerto || !disparoPrefab || !puntoDisparo) return;
    platform::GameObject& proyectil =
        platform::PrefabPool::Current().Spawn(*disparoPrefab, puntoDisparo->position(), puntoDisparo->rotation());
    if (ManagerSonidos::instance)
        ManagerSonidos::instance->SuenaAqui(transform().position(), ManagerSonidos::disparoDron);
    if (auto* cuerpo = proyectil.GetComponent<platform::Rigidbody>()) {
        // Forces don't move a kinematic body, so this comes before them.
        cuerpo->isKinematic = false;
        // A reused shell starts from rest, whatever its last flight left (the change of mode takes effect here).
        cuerpo->AddForce(-cuerpo->velocity(), platform::ForceMode::VelocityChange);
        cuerpo->setAngularVelocity(Vector3(0, 0, 0));
        cuerpo->AddForce(puntoDisparo->forward() * fuerzaDisparo, platform::ForceMode::Impulse);
    }
}

void ControladorMortero::Explotar(const Vector3& direccionDisparo) {
    muerto = true;
    if (sonidoExplosion) sonidoExplosion->Play();
    if (morteroSinRomper) morteroSinRomper->SetActive(false);
    if (explosion) explosion->SetActive(true);
    if (m_collider) m_collider->setEnabled(false);

    const Vector3 posicion = transform().position();
    ContarDerribo(posicion);
    // At minimum quality the pieces stay hidden, and EfectoExplosionDron skips their shrinking to
    // match.
    if (!CalidadMinima())
        for (const auto& pieza : partesRotas) {
            if (!pieza) continue;
            pieza->gameObject().SetActive(true);
            pieza->isKinematic = false;
            pieza->AddForce(direccionDisparo * 30.0f, platform::ForceMode::Impulse);
            pieza->AddExplosionForce(5, posicion, 5);
        }
    StartSequence(EfectoExplosionDron());
}

platform::Sequence ControladorMortero::EfectoExplosionDron() {
    co_await esperaParaRestablecer;
    if (!CalidadMinima()) {
        Congelar(partesRotas);
        float encogido = 0;
        // Takes about one second: after 0.25 s the pieces get a scale factor of 0.75.
        while (encogido < 1) {
            Encoger(partesRotas, 1 - encogido);
            encogido += Time::deltaTime();
            co_await platform::NextFrame{};
        }
    }
    // The restore stops this sequence too, so nothing may depend on running after it.
    Restaurar();
}

void ControladorMortero::Restaurar() {
    if (morteroSinRomper) morteroSinRomper->SetActive(true);
    if (m_collider) m_collider->setEnabled(true);
    for (const auto& pieza : partesRotas) {
        if (!pieza) continue;
        Transform& t = pieza->transform();
        pieza->gameObject().SetActive(false);
        pieza->isKinematic = true;
        t.setLocalPosition({0, 0, 0});
        t.setLocalEulerAngles({0, 0, 0});
        t.setLocalScale({1, 1, 1});
    }
    muerto = false;
    // Ends an explosion still waiting, which would otherwise restore the mortar a second time
    // after a restore from elsewhere.
    StopAllSequences();
    if (explosion) explosion->SetActive(false);
    if (!ModoLab()) gameObject().SetActive(false);
}

}  // namespace game
