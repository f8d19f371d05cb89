#include "enemies/ControladorDron.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "flow/PlayerVR.h"
#include "mechanisms/ValoresDeMusicaParaObjetos.h"
#include "menu/ManagerSonidos.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/core/PrefabPool.h"
#include "platform/core/Quaternions.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "score/Puntos.h"

namespace game {

using platform::Mathf;
using platform::Random;
using platform::Vector3;

namespace {

bool ModoLab() { return PlayerVR::instance && PlayerVR::instance->modoLab; }

float TramosCompletados() { return Puntos::instance ? Puntos::instance->tramosCompletados : 0.0f; }

// How far along the unit `direccion` a ray from `origen`, inside the box, runs before it is clear of it, with room
// for the physics pose of a moving drone, which trails its transform by up to a frame's flight.
float SalidaDeCaja(const platform::Collider::Bounds& caja, const Vector3& origen, const Vector3& direccion) {
    float salida = std::numeric_limits<float>::infinity();
    for (int eje = 0; eje < 3; ++eje) {
        const float d = direccion[eje];
        if (d > 1e-6f) salida = std::min(salida, (caja.max()[eje] - origen[eje]) / d);
        if (d < -1e-6f) salida = std::min(salida, (caja.min()[eje] - origen[eje]) / d);
    }
    return std::max(salida, 0.0f) + 0.25f;
}

}  // namespace

void ControladorDron::OnEnable() {
    if (muerto) Restaurar();
    cadaCuantoDisparo = Random::Range(270, 359);
    distanciaParaDisparar_ = static_cast<float>(Random::Range(30, 39));
    if (!Puntos::instance) return;
    // The run's progress shortens the period; each later rule overrides the earlier ones.
    const float t = Puntos::instance->tramosCompletados;
    distanciaParaDisparar_ = Random::Range(t + 30, t + 40);
    if (t > 15) cadaCuantoDisparo = Random::Range(180, 269);
    if (t > 30) cadaCuantoDisparo = Random::Range(90, 179);
    if (t > 40) cadaCuantoDisparo = Random::Range(70, 119);
    if (ModoLab()) cadaCuantoDisparo = Random::Range(5000, 9999);
}

void ControladorDron::Start() {
    if (soyDeMenu) return;
    situacionDelJugador_ = desconocido;
    sonidoExplosion = GetComponent<platform::AudioSource>();
    m_collider = GetComponent<platform::Collider>();
    // The first shot comes 2 to 10 counted frames after the drone first counts.
    ticksSinDisparar = Random::Range(cadaCuantoDisparo - 10, cadaCuantoDisparo - 2);
    posicionesPartes.clear();
    posicionesPartes.reserve(piezasDron.size());
    for (const auto& pieza : piezasDron)
        posicionesPartes.push_back(pieza ? pieza->transform().localPosition() : Vector3(0, 0, 0));
    posicionesPartesGrabadas = true;
    if (PlayerVR* p = PlayerVR::instance) {
        player = p->cabeza;
        p->eventoRestaurar.Subscribe(this, &ControladorDron::RestaurarDronPorEventoMuerte);
    }
}

void ControladorDron::Update() {
    if (!ProximidadJugador::Evaluar(ticksSinActualizar, situacionDelJugador_, transform(), kFramesSinComprobar,
                                    kDistanciaDelante, kDistanciaDetras) ||
        situacionDelJugador_ == lejos)
        return;
    if (!soyDeMenu) {
        if (dronSinDestruir) dronSinDestruir->transform().setLocalPosition(Vector3(0, 0, 0));
        Patrullar();
        const PlayerVR* p = PlayerVR::instance;
        const bool intacto = dronSinDestruir && dronSinDestruir->activeSelf();
        if (p && ((p->estadoActual == PlayerVR::jugando && intacto) || p->modoLab)) PasoDeDisparo();
    }
    Animar();
}

void ControladorDron::Patrullar() {
    if (!puedoMoverme_ || unSoloPunto_) return;
    if (tMovimiento_ < 1) {
        transform().setPosition(Mathf::Lerp(posicionInicio, posicionFinal, tMovimiento_));
        tMovimiento_ += platform::Time::deltaTime() * velocidadMovimiento;
    } else {
        // The turn costs a frame in which the drone stands still.
        tMovimiento_ = 0;
        std::swap(posicionInicio, posicionFinal);
    }
}

void ControladorDron::Animar() {
    if (tAnimacion < 1) {
        const float altura = curvaAnimacion.Evaluate(tAnimacion);
        if (dronMesh) {
            Vector3 p = dronMesh->localPosition();
            p.y = altura;
            dronMesh->setLocalPosition(p);
        }
        // The eye looks down at the bottom of the bob and fully up once the body is 0.2 above it.
        if (eyePart) {
            Vector3 e = eyePart->localEulerAngles();
            e.x = Mathf::Lerp(18, -18, altura * 5);
            eyePart->setLocalEulerAngles(e);
        }
        tAnimacion += platform::Time::deltaTime() * velocidadAnimacionSubeyBaja;
    } else {
        tAnimacion = 0;
    }
    // Degrees per frame, not per second: at rest the parts creep apart, the music drives them fast the other way.
    const float musica = ValoresDeMusicaParaObjetos::instance ? ValoresDeMusicaParaObjetos::instance->nivelDeMusicaLerp
                                                               : 0.0f;
    if (frontPart) frontPart->Rotate(Vector3(0, 0, 1), 25 * musica - 1);
    if (backPart) backPart->Rotate(Vector3(0, 0, 1), 1 - 25 * musica);
    if (dronMesh && player) dronMesh->LookAt(*player);
}

void ControladorDron::PasoDeDisparo() {
    if (TramosCompletados() < kTramosAntesDeDisparar && !ModoLab()) return;
    // A drone level with or behind the head passes; the counter stands still while it is too far ahead.
    if (!player || transform().position().z - player->position().z >= distanciaParaDisparar_) return;
    int s = ticksSinDisparar;
    const int c = cadaCuantoDisparo;
    if (s == c) {
        Disparar();
    } else if (s >= c + kFramesEntreDisparosDelPar) {
        Disparar();
        s = 0;
    }
    ticksSinDisparar = s + 1;
}

void ControladorDron::Disparar() {
    if (!dronSinDestruir || !player) return;
    const platform::Transform& cuerpo = dronSinDestruir->transform();
    const Vector3 origen = transform().position(), direccion = cuerpo.forward();
    platform::RaycastHit hit;
    // Only a clear line to the player, or to the volume carried around it, lets a shot go.
    if (!platform::Physics::Raycast(origen, direccion, kAlcanceDisparo, hit) || !hit.collider) return;
    // The drone's own sphere holds the origin, so it is never what the line meets; a moving one can still be
    // reported at distance 0, and then the line goes on from where it leaves the sphere's box.
    if (hit.collider == m_collider.get()) {
        const float salida = SalidaDeCaja(m_collider->bounds(), origen, direccion);
        if (!platform::Physics::Raycast(origen + direccion * salida, direccion, kAlcanceDisparo - salida, hit) ||
            !hit.collider)
            return;
    }
    const int capa = hit.collider->gameObject().layer;
    if (capa != platform::Layers::NameToLayer("Player") && capa != platform::Layers::NameToLayer("Salvador")) return;
    if (disparoPrefab) {
        platform::GameObject& disparo = platform::PrefabPool::Current().Spawn(*disparoPrefab, cuerpo.position(),
                                                                             platform::Quaternions::Identity());
        const float r1 = Random::Range(0.0f, 1.0f);
        const float r2 = Random::Range(-1.0f, 1.0f);
        disparo.transform().LookAt(player->position() - r1 * Vector3(0, 1, 0) - r2 * Vector3(0, 0, 1));
    }
    if (ManagerSonidos::instance)
        ManagerSonidos::instance->SuenaAqui(transform().position(), ManagerSonidos::disparoDron);
}

void ControladorDron::ColocarDron(platform::Transform& p1, platform::Transform* p2) {
    StartSequence(esperaParaComenzar(&p1, p2));
}

platform::Sequence ControladorDron::esperaParaComenzar(platform::Ref<platform::Transform> p1,
                                                       platform::Ref<platform::Transform> p2) {
    puedoMoverme_ = false;
    if (!p1) co_return;
    posicionInicio = p1->position();
    transform().setPosition(posicionInicio);
    co_await platform::WaitForSeconds(static_cast<float>(Random::Range(0, 1)));
    if (!p1) co_return;
    punto1 = p1;
    punto2 = p2;
    unSoloPunto_ = !p2;
    if (p2) posicionFinal = p2->position();
    // tMovimiento is kept: the first leg resumes where the drone left off when it was last in play.
    posicionInicio = p1->position();
    transform().setPosition(posicionInicio);
    puedoMoverme_ = true;
}

void ControladorDron::Explotar(const Vector3& direccionDisparo) {
    if (muerto) return;
    muerto = true;
    if (sonidoExplosion) sonidoExplosion->Play();
    // Left at the scene root so that it plays out where the drone was, whatever happens to the drone.
    if (efectoExplosion) {
        efectoExplosion->transform().SetParent(nullptr, true);
        efectoExplosion->SetActive(false);
        efectoExplosion->SetActive(true);
    }
    if (m_collider) m_collider->setEnabled(false);
    gameObject().tag = "Untagged";
    if (dronSinDestruir) dronSinDestruir->SetActive(false);

    const Vector3 posicion = transform().position();
    ContarDerribo(posicion);

    if (!CalidadMinima() && dronDestruido) {
        dronDestruido->SetActive(true);
        dronDestruido->transform().setLocalRotation(platform::Quaternions::Euler(0, Random::Range(0.0f, 360.0f), 0));
        const Vector3 centro = dronSinDestruir ? dronSinDestruir->transform().position() : posicion;
        for (const auto& pieza : piezasDron) {
            if (!pieza) continue;
            pieza->transform().SetParent(nullptr, true);
            pieza->isKinematic = false;
            pieza->AddExplosionForce(20, centro, 0.5f);
            pieza->AddForce(direccionDisparo * 15.0f, platform::ForceMode::Impulse);
            pieza->AddTorque(direccionDisparo * 15.0f, platform::ForceMode::Impulse);
        }
    }
    corrutinaEfectoDestruccion = StartSequence(EfectoExplosionDron());
}

platform::Sequence ControladorDron::EfectoExplosionDron() {
    co_await esperaParaRestablecer;
    if (!CalidadMinima()) {
        // The pieces stop where they lie and shrink away over one second of game time.
        Congelar(piezasDron);
        float t = 0;
        while (t < 1) {
            Encoger(piezasDron, 1 - t);
            t += platform::Time::deltaTime();
            co_await platform::NextFrame{};
        }
    }
    Restaurar();
    corrutinaEfectoDestruccion = {};
}

void ControladorDron::Restaurar() {
    muerto = false;
    if (efectoExplosion) {
        efectoExplosion->transform().SetParent(&transform(), true);
        efectoExplosion->transform().setLocalPosition(Vector3(0, 0, 0));
        efectoExplosion->SetActive(false);
    }
    if (m_collider) m_collider->setEnabled(true);
    gameObject().tag = "enemigo";
    // Before the first frame nothing was recorded and nothing has flown.
    if (!posicionesPartesGrabadas) return;
    for (std::size_t i = 0; i < piezasDron.size(); ++i) {
        platform::Rigidbody* pieza = piezasDron[i];
        if (!pieza) continue;
        platform::Transform& t = pieza->transform();
        if (dronDestruido) t.SetParent(&dronDestruido->transform(), true);
        pieza->isKinematic = true;
        if (i < posicionesPartes.size()) t.setLocalPosition(posicionesPartes[i]);
        t.setLocalScale(Vector3(1, 1, 1));
    }
    if (dronSinDestruir) dronSinDestruir->SetActive(true);
    if (dronDestruido) dronDestruido->SetActive(false);
    if (!ModoLab()) gameObject().SetActive(false);
    ticksSinDisparar = cadaCuantoDisparo - 1;
}

void ControladorDron::RestaurarDronPorEventoMuerte() {
    if (corrutinaEfectoDestruccion) {
        StopSequence(corrutinaEfectoDestruccion);
        corrutinaEfectoDestruccion = {};
    }
    Restaurar();
}

}  // namespace game
