/*
 * Runs a mine that waits for the player, chases and blows up, then resets. Update refreshes the
 * heading to the player's head every working frame, but looks for the player only now and then;
 * the result is kept in `conObjetivo_`, which decides both whether it chases and whether the
 * shield counts. Reaching the head and being shot both end in Explotar, which schedules Restaurar.
 * `muerto` holds off updates and further hits in between.
 */
#include "enemies/ControladorMina.h"

#include <glm/geometric.hpp>

#include "flow/PlayerVR.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/PrefabPool.h"
#include "platform/core/Quaternions.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"

namespace game {

using platform::Quaternions;
using platform::Vector3;

namespace {

bool ModoLab() { return PlayerVR::instance && PlayerVR::instance->modoLab; }

}  // namespace

int ControladorMina::MascaraVision() {
    int mascara = platform::kDefaultRaycastLayers;
    // "Salvador" stands across the whole corridor around the head, so it would hide the player from every mine.
    for (const char* nombre : {"Salvador", "Balas", "Piezas", "DisparosEnemigos"}) {
        const int capa = platform::Layers::NameToLayer(nombre);
        // A name without a layer gives a negative number, and shifting by that is undefined.
        if (capa >= 0) mascara &= ~(1 << capa);
    }
    return mascara;
}

void ControladorMina::OnEnable() {
    if (muerto) Restaurar();
}

void ControladorMina::Start() {
    posicionInicial = transform().position();
    m_Animator = GetComponent<platform::Animator>();
    if (PlayerVR* p = PlayerVR::instance) {
        objetivo = p->cabeza;
        p->eventoRestaurar.Subscribe(this, &ControladorMina::RestaurarDronPorEventoMuerte);
    }
    if (escudo) efectoEscudo.Tomar(*escudo);
    m_collider = GetComponent<platform::Collider>();
    situacionDelJugador_ = desconocido;
}

void ControladorMina::Update() {
    const PlayerVR* p = PlayerVR::instance;
    if (!p || muerto || (p->estadoActual != PlayerVR::jugando && !p->modoLab)) return;
    if (!ProximidadJugador::Evaluar(ticksSinActualizar, situacionDelJugador_, transform(), kFramesSinComprobar,
                                    kDistanciaDelante, kDistanciaDetras) ||
        situacionDelJugador_ != cerca || !objetivo)
        return;

    const Vector3 haciaLaCabeza = objetivo->position() - transform().position();
    // Inside the head the last heading stands.
    if (glm::length(haciaLaCabeza) > 1e-6f) vectorHaciaElJugador = glm::normalize(haciaLaCabeza);

    // The counter has to exceed the limit before it is reset, so checks come limit + 2 working
    // frames apart: with a limit of 10, eleven frames count up and the twelfth checks.
    if (ticks_ > kTicksEntreComprobaciones) {
        ticks_ = 0;
        ComprobarObjetivo();
    } else {
        ++ticks_;
    }
    if (conObjetivo_) Perseguir();
}

// Starting is stricter than continuing. To start, the head must be in range, still at a lower z
// than the mine, and the first thing the ray meets. Once chasing, the head may get up to
// `kMargenAdelantado` past the mine before it gives up.
void ControladorMina::ComprobarObjetivo() {
    const Vector3 propia = transform().position();
    const Vector3 cabeza = objetivo->position();
    const float distancia = glm::distance(propia, cabeza);
    const bool alcanzaAlgo = platform::Physics::Raycast(propia, vectorHaciaElJugador, distanciaActivacion, hit,
                                                        MascaraVision()) &&
                             hit.collider;
    const bool veAlJugador =
        alcanzaAlgo && hit.collider->gameObject().layer == platform::Layers::NameToLayer("Player");
    // `hit` outlives this call, so the pointer is dropped once used and no old collider is left
    // for a later check to find.
    hit.collider = nullptr;
    if (conObjetivo_) {
        // A ray that meets nothing keeps the chase going.
        if (distancia > distanciaActivacion || cabeza.z > propia.z + kMargenAdelantado || (alcanzaAlgo && !veAlJugador))
            CambiarEstadoMina(false);
    } else if (distancia <= distanciaActivacion && cabeza.z < propia.z && veAlJugador) {
        CambiarEstadoMina(true);
    }
}

void ControladorMina::Perseguir() {
    const float dt = platform::Time::deltaTime();
    platform::Transform& t = transform();
    t.setRotation(
        Quaternions::Lerp(t.rotation(), Quaternions::LookRotation(vectorHaciaElJugador), velocidadRotacion * dt));
    // Moves along the heading just turned, not straight at the head, so the mine swings round in a
    // curve when the player is off to one side.
    t.setPosition(t.position() + t.forward() * (velocidadMovimiento * dt));
    if (glm::distance(t.position(), objetivo->position()) <= kDistanciaExplosion) Explotar(Vector3(0, 0, 0));
}

void ControladorMina::Explotar(const Vector3&) {
    // Nothing is left to blow up until the restore.
    if (muerto) return;
    // The shield takes hits only while the mine is not chasing. During a chase a shot destroys it
    // at once, and so does reaching the player, since Perseguir runs only with a target.
    if (efectoEscudo.vidaEscudo > 0 && !conObjetivo_) {
        if (efectoEscudo.sonidoImpactoEscudo) efectoEscudo.sonidoImpactoEscudo->Play();
        // A mine never flashes a spent shield: the hit after the tenth destroys it instead.
        efectoEscudo.RecibirDisparoEnEscudo(*this, nullptr);
        return;
    }
    muerto = true;
    if (explosion) explosion->SetActive(true);
    if (body) body->SetActive(false);
    if (m_collider) m_collider->setEnabled(false);
    LanzarDisparos();
    // Has to come after the shield test above, which reads the state this clears.
    CambiarEstadoMina(false);
    Invoke(&ControladorMina::Restaurar, kSegundosParaRestablecer);
}

void ControladorMina::LanzarDisparos() {
    if (!disparoPrefab) return;
    const Vector3 p = direccionDisparos1 ? direccionDisparos1->position() : transform().position();
    struct Tiro {
        Vector3 desplazamiento, direccion;
    };
    // Along the world axes whatever the mine's heading; the last leans a little towards the oncoming player.
    static const Tiro kTiros[] = {
        {{0, 0, -1}, {0, 0, -1}},
        {{1, 0, 0}, {1, 0, 0}},
        {{-1, 0, 0}, {-1, 0, 0}},
        {{0, -1, 0}, {0, -90, -1}},
    };
    platform::PrefabPool& pool = platform::PrefabPool::Current();
    for (const Tiro& tiro : kTiros)
        pool.Spawn(*disparoPrefab, p + tiro.desplazamiento, Quaternions::LookRotation(glm::normalize(tiro.direccion)));
}

// Sets the looks and the flag together, so that the eye, the light and the animator agree with
// what Update does.
void ControladorMina::CambiarEstadoMina(bool conObjetivo) {
    if (ojoFeliz) ojoFeliz->SetActive(!conObjetivo);
    if (luzBlanca) luzBlanca->SetActive(!conObjetivo);
    if (ojoEnfadado) ojoEnfadado->SetActive(conObjetivo);
    if (luzRoja) luzRoja->SetActive(conObjetivo);
    if (m_Animator) m_Animator->SetBool(kObjetivoConseguido, conObjetivo);
    conObjetivo_ = conObjetivo;
}

void ControladorMina::Restaurar() {
    // Cleared before the object is switched off below. If it were still set, the next OnEnable
    // would restore the mine again and, outside lab mode, switch it straight off.
    muerto = false;
    if (explosion) explosion->SetActive(false);
    if (body) body->SetActive(true);
    CambiarEstadoMina(false);
    if (m_collider) m_collider->setEnabled(true);
    efectoEscudo.Reiniciar(*this);
    if (escudo) escudo->SetActive(true);
    // In lab mode the mine stays active and returns to where it stood at Start, undoing the chase;
    // otherwise it goes inactive where it is.
    if (ModoLab())
        transform().setPosition(posicionInicial);
    else
        gameObject().SetActive(false);
}

void ControladorMina::RestaurarDronPorEventoMuerte() {
    // Stopped first, so that no sequence still running on the mine can change it after the reset.
    StopAllSequences();
    Restaurar();
}

}  // namespace game
