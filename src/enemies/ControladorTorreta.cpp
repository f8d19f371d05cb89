/*
 * Runs a turret's cycle of hiding, rising, sweeping and firing, and its destruction. OnEnable
 * schedules Iniciar, which starts the rise animation; that animation's message sets puedoMoverme,
 * and Update then advances t_ from 0 to 1, pausing for shots. At the end of the sweep the turret
 * hides and schedules Iniciar again. Explotar sends hits to the shield while escondido_ is set;
 * otherwise it breaks the turret and starts a sequence that ends in Restaurar.
 */
#include "enemies/ControladorTorreta.h"

#include <utility>

#include "flow/Debugs.h"
#include "flow/PlayerVR.h"
#include "mechanisms/ValoresDeMusicaParaObjetos.h"
#include "menu/ManagerSonidos.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/PrefabPool.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "score/Puntos.h"

namespace game {

using platform::Mathf;
using platform::Time;
using platform::Transform;
using platform::Vector3;

namespace {

float NivelDeMusica() {
    // Without a music analyser the level is 0, one end of the aim and sweep offsets rather than
    // their middle.
    return ValoresDeMusicaParaObjetos::instance ? ValoresDeMusicaParaObjetos::instance->nivelDeMusica : 0.0f;
}

}  // namespace

// The limits are strict: 10 segments still give 2 shots, 10.5 give 3 and 45 give 6.
int ControladorTorreta::DisparosPorRafaga(float tramosCompletados) {
    int n = 2;
    if (tramosCompletados > 10) n = 3;
    if (tramosCompletados > 20) n = 4;
    if (tramosCompletados > 30) n = 5;
    if (tramosCompletados > 40) n = 6;
    return n;
}

void ControladorTorreta::OnEnable() {
    // Switched off during its explosion, it would come back hidden and dead-looking; the restore switches it off
    // again, so it sits out this placement.
    if (muerto) {
        Restaurar();
        if (!gameObject().activeInHierarchy()) return;
    }
    rotacionInicial_ = rotacionMaxima;
    rotacionFinal_ = rotacionMinima;
    if (ejeRotacion) ejeRotacion->setLocalEulerAngles({0, rotacionMaxima, 0});
    disparosPorRafaga = Puntos::instance ? DisparosPorRafaga(Puntos::instance->tramosCompletados) : 2;
    primerTick_ = true;
    gradosEnLosQueDisparo_ = 0;
    escondido_ = true;
    muerto = false;
    puedoMoverme = false;
    // Spreads the shots evenly over the sweep: 4 shots are 0.25 apart.
    cadaCuantosGradosDisparo_ = 1.0f / static_cast<float>(disparosPorRafaga);
    if (m_Animator) m_Animator->Reset();
    // A rise still pending from an earlier placement would come too early in this one.
    CancelInvoke(&ControladorTorreta::Iniciar);
    // The delay goes in steps of 0.1 s from 0.3 s, so turrets enabled together don't all rise at
    // once.
    Invoke(&ControladorTorreta::Iniciar, static_cast<float>(platform::Random::Range(3, 14)) * 0.1f);
}

void ControladorTorreta::Start() {
    m_collider = GetComponent<platform::Collider>();
    if (Transform* padre = transform().parent())
        m_audioSource = padre->gameObject().GetComponent<platform::AudioSource>();
    sonidoExplosion = GetComponent<platform::AudioSource>();
    if (escudo) efectoEscudo.Tomar(*escudo);
    // Noted while the pieces still hang where the scene put them; Restaurar needs it to bring back
    // one that was moved elsewhere.
    if (!partesRotas.empty() && partesRotas.front()) padrePartesRotas_ = partesRotas.front()->transform().parent();
    if (PlayerVR::instance)
        PlayerVR::instance->eventoRestaurar.Subscribe(this, &ControladorTorreta::RestaurarDronPorEventoMuerte);
    situacionDelJugador_ = desconocido;
}

void ControladorTorreta::GirarBaseHaciaElJugador(const Transform& raiz) {
    Transform* base = transform().parent();
    if (!base) return;
    base->LookAt(raiz);
    base->setLocalEulerAngles({0, base->localEulerAngles().y, 0});
}

void ControladorTorreta::Update() {
    PlayerVR* player = PlayerVR::instance;
    if (!player) return;
    const Transform& raiz = player->transform();
    // Comes before the distance test, so a turret too far away to work still faces the player from
    // its first frame.
    if (primerTick_) {
        primerTick_ = false;
        GirarBaseHaciaElJugador(raiz);
    }
    if (!ProximidadJugador::Evaluar(ticksSinActualizar, situacionDelJugador_, transform(), kFramesSinComprobar,
                                    kDistanciaDelante, kDistanciaDetras) ||
        situacionDelJugador_ != cerca)
        return;
    // Once the player has passed, the base keeps its last bearing; the aim below goes on
    // following.
    if (raiz.position().z < transform().position().z) GirarBaseHaciaElJugador(raiz);
    if (muerto) return;

    const float musica = NivelDeMusica();
    if (rotadorFalso && ejeRotacion && ejeRotacion->parent()) {
        rotadorFalso->LookAt(raiz);
        const float haciaElJugador = rotadorFalso->localEulerAngles().y;
        Transform& apuntado = *ejeRotacion->parent();
        // The music shifts the aim from the player's bearing: 55 degrees at level 0, 90 at 0.5 and
        // 125 at 1.
        const float yaw =
            Mathf::LerpAngle(apuntado.localEulerAngles().y, haciaElJugador + 55 + 70 * musica, 10 * Time::deltaTime());
        apuntado.setLocalEulerAngles({0, yaw, 0});
    }

    if (t_ < 1) {
        if (!puedoMoverme) return;
        if (ejeRotacion) {
            vectorAux = ejeRotacion->localEulerAngles();
            // The music adds -25 to 25 degrees, nothing at level 0.5. Halfway through a sweep at
            // level 1 the yaw is 0 + 25.
            vectorAux.y = Mathf::Lerp(rotacionInicial_, rotacionFinal_, t_) + 50 * musica - 25;
            ejeRotacion->setLocalEulerAngles(vectorAux);
        }
        // A frame either fires or advances the sweep. With 2 shots they fall just after 0 and just
        // after 0.5; the threshold then reaches 1, where the sweep ends instead.
        if (gradosEnLosQueDisparo_ < t_) {
            StartSequence(CorutineDisparo());
            gradosEnLosQueDisparo_ += cadaCuantosGradosDisparo_;
        } else {
            // At 0.5 sweeps per second a sweep takes 2 s, plus 0.2 s of pause per shot.
            t_ += Time::deltaTime() * velocidadGiro;
        }
    } else {
        // This clears puedoMoverme, so the next sweep can't begin until a new rise animation sends
        // its message.
        ReiniciarBarrido();
        if (m_Animator) m_Animator->SetBool(kActivado, false);
        if (m_audioSource) m_audioSource->Play();
        escondido_ = true;
        Invoke(&ControladorTorreta::Iniciar, platform::Random::Range(0.5f, 3.0f));
    }
}

void ControladorTorreta::ReiniciarBarrido() {
    if (ejeRotacion) ejeRotacion->setLocalEulerAngles({0, rotacionFinal_, 0});
    t_ = 0;
    puedoMoverme = false;
    gradosEnLosQueDisparo_ = 0;
    // Swapped after the gun is set to the final angle, so the next sweep starts where this one
    // stopped: 45 to -45, then -45 to 45.
    std::swap(rotacionInicial_, rotacionFinal_);
}

bool ControladorTorreta::ReceiveMessage(std::string_view operation) {
    if (operation != "PuedoMoverme") return false;
    // The message carries just a name, so its arrival stands for the value 1.
    PuedoMoverme(1);
    return true;
}

void ControladorTorreta::Iniciar() {
    // A scheduled rise can come due after the turret was destroyed or its parent switched off.
    if (muerto || !gameObject().activeInHierarchy()) return;
    if (m_Animator) m_Animator->SetBool(kActivado, true);
    if (m_audioSource) m_audioSource->Play();
    StartSequence(RetardoParaDesactivarEscudo());
}

platform::Sequence ControladorTorreta::RetardoParaDesactivarEscudo() {
    co_await esperaParaDesactivarEscudo;
    escondido_ = false;
}

platform::Sequence ControladorTorreta::CorutineDisparo() {
    if (muerto) {
        co_await platform::NextFrame{};
        co_return;
    }
    // Holds the sweep still until the pause below is over.
    puedoMoverme = false;
    if (m_Animator) m_Animator->SetTrigger(kDisparar);
    if (puntoDisparo) {
        puntoDisparo->gameObject().SetActive(false);
        puntoDisparo->gameObject().SetActive(true);
    }
    Disparar();
    co_await esperaMientrasDisparo;
    puedoMoverme = true;
}

void ControladorTorreta::Disparar() {
    if (muerto) return;
    if (disparoPrefab && puntoDisparo)
        platform::PrefabPool::Current().Spawn(*disparoPrefab, puntoDisparo->position(), puntoDisparo->rotation());
    if (ManagerSonidos::instance)
        ManagerSonidos::instance->SuenaAqui(transform().position(), ManagerSonidos::disparoDron);
}

void ControladorTorreta::RecibirDisparoEnEscudo() {
    efectoEscudo.RecibirDisparoEnEscudo(
        *this, [](platform::Component& duenio) { static_cast<ControladorTorreta&>(duenio).EscudoRoto(); });
}

void ControladorTorreta::EscudoRoto() {
    if (particulasEscudoRoto) particulasEscudoRoto->Play();
    // The turret stays exposed until the end of a sweep or a restore hides it again, so the next
    // hit before that destroys it.
    escondido_ = false;
}

void ControladorTorreta::Explotar(const Vector3& direccionDisparo) {
    // Keeps one turret from being counted twice as a kill.
    if (muerto) return;
    if (escondido_) {
        if (efectoEscudo.sonidoImpactoEscudo) efectoEscudo.sonidoImpactoEscudo->Play();
        RecibirDisparoEnEscudo();
        return;
    }
    // A shot sequence left running would set puedoMoverme again after ReiniciarBarrido clears it.
    // It must also come before the destruction sequence starts, or it would stop that one too.
    StopAllSequences();
    if (sonidoExplosion) sonidoExplosion->Play();
    if (Debugs::Logging()) platform::Log::Info("Muerte de torreta");
    if (explosion) explosion->SetActive(true);
    if (m_collider) m_collider->setEnabled(false);
    muerto = true;

    ReiniciarBarrido();
    if (m_Animator) m_Animator->SetBool(kActivado, false);

    for (const auto& parte : partesSinRomper)
        if (parte) parte->SetActive(false);
    const Vector3 posicion = transform().position();
    if (!CalidadMinima())
        for (const auto& pieza : partesRotas) {
            if (!pieza) continue;
            pieza->gameObject().SetActive(true);
            pieza->AddForce(direccionDisparo * 30.0f, platform::ForceMode::Impulse);
            pieza->AddExplosionForce(5, posicion, 5);
        }

    ContarDerribo(posicion);
    // The handle is kept so that the player's restore event can stop this sequence.
    corrutinaEfectoDestruccion = StartSequence(EfectoExplosionDron());
}

platform::Sequence ControladorTorreta::EfectoExplosionDron() {
    co_await esperaParaRestablecer;
    if (!CalidadMinima()) {
        Congelar(partesRotas);
        float encogido = 0;
        while (encogido < 1) {
            Encoger(partesRotas, 1 - encogido);
            encogido += Time::deltaTime();
            co_await platform::NextFrame{};
        }
    }
    Restaurar();
    corrutinaEfectoDestruccion = {};
}

void ControladorTorreta::Restaurar() {
    for (const auto& parte : partesSinRomper)
        if (parte) parte->SetActive(true);
    for (const auto& pieza : partesRotas) {
        if (!pieza) continue;
        Transform& t = pieza->transform();
        pieza->gameObject().SetActive(false);
        // Reparented before the local values are reset, since those count from the new parent.
        if (padrePartesRotas_ && t.parent() != padrePartesRotas_.get()) t.SetParent(padrePartesRotas_.get(), false);
        t.setLocalPosition({0, 0, 0});
        t.setLocalEulerAngles({0, 0, 0});
        t.setLocalScale({1, 1, 1});
        // Left non-kinematic because Explotar pushes the pieces without changing their mode.
        pieza->isKinematic = false;
    }
    efectoEscudo.Reiniciar(*this);
    puedoMoverme = false;
    muerto = false;
    escondido_ = true;
    if (explosion) explosion->SetActive(false);
    if (m_collider) m_collider->setEnabled(true);
    // Comes last, once the turret is whole again, since it switches off this object along with its
    // parent.
    if (Transform* padre = transform().parent()) padre->gameObject().SetActive(false);
}

void ControladorTorreta::RestaurarDronPorEventoMuerte() {
    if (corrutinaEfectoDestruccion.running()) {
        // Left running, the sequence could go on shrinking the restored pieces and later switch
        // the turret off again.
        StopSequence(corrutinaEfectoDestruccion);
        corrutinaEfectoDestruccion = {};
    }
    Restaurar();
}

}  // namespace game
