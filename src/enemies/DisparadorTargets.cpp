/*
 * Slides a target disc along its local z with the level of one music band, spins two other discs,
 * and breaks the target apart when it is shot. Update calls Salir and GirarDiscos only on frames
 * where the proximity gate finds the player near. Explotar swaps the intact model for loose
 * pieces, unless quality is at its lowest, and starts ExplotarYRetornar, which waits and then
 * calls Restaurar. Recovery has two stages: Restaurar clears estoyMuerto, while roto_, which keeps
 * Salir from running, is cleared only by RestablecerPorEventoMuerte.
 */
#include "enemies/DisparadorTargets.h"

#include "flow/PlayerVR.h"
#include "mechanisms/ValoresDeMusicaParaObjetos.h"
#include "menu/ManagerCalidad.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/BandLevel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/core/Quaternions.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"

namespace game {

using platform::Mathf;
using platform::Vector3;

namespace {

bool CalidadMinima() { return ManagerCalidad::instance && ManagerCalidad::instance->calidad == ManagerCalidad::muyBaja; }

}  // namespace

void DisparadorTargets::GrabarPosicionesPartes() {
    // Sized in place: a copy of a target whose model recorded them carries the storage already.
    posicionesPartes.resize(partesDiscoRoto.size());
    // A null piece still takes a slot, so index i means the same piece here and in RecogerPiezas.
    // The pieces must be at rest under dianaRota when this runs, because these values become the
    // places they return to.
    for (std::size_t i = 0; i < partesDiscoRoto.size(); ++i)
        posicionesPartes[i] = partesDiscoRoto[i] ? partesDiscoRoto[i]->transform().localPosition() : Vector3(0, 0, 0);
    posicionesPartesGrabadas = true;
}

void DisparadorTargets::Start() {
    estoyMuerto = false;
    sonidoExplosion = GetComponent<platform::AudioSource>();
    GrabarPosicionesPartes();

    target_ = transform().childCount() > 0 ? transform().GetChild(0) : nullptr;
    posicionInicial = Vector3(0, 0, kZReposo);
    if (target_) target_->setLocalPosition(posicionInicial);

    if (ValoresDeMusicaParaObjetos* musica = ValoresDeMusicaParaObjetos::instance) {
        const int n = static_cast<int>(musica->levelsBarras.size());
        if (n > 0) levelAEvaluar = musica->levelsBarras[static_cast<std::size_t>(platform::Random::Range(0, n - 1))];
    }
    if (PlayerVR* p = PlayerVR::instance)
        p->eventoRestaurar.Subscribe(this, &DisparadorTargets::RestablecerPorEventoMuerte);
    situacionDelJugador_ = desconocido;
}

void DisparadorTargets::Update() {
    // A false result means no player head, or a far target still inside its 50 skipped frames. The
    // state starts as desconocido, so the first call with a player head measures at once.
    if (!ProximidadJugador::Evaluar(ticksSinActualizar, situacionDelJugador_, transform(), kFramesSinComprobar,
                                    kDistanciaDelante, kDistanciaDetras) ||
        situacionDelJugador_ == lejos)
        return;
    if (!roto_) Salir();
    GirarDiscos();
}

void DisparadorTargets::Salir() {
    if (!target_) return;
    // Without a band the curve is read at 0.
    float c = curvaAnimacion.Evaluate(levelAEvaluar ? levelAEvaluar->level() : 0.0f);
    if (c < kUmbralSalida) {
        c = 0;
    } else if (c < kSalidaMinima) {
        // A curve value of 0.3 is raised to 0.44, which aims the disc at z = 0.211 + 0.44 * 4.219,
        // about 2.07. Each frame spent between the two limits rearms the hold; a value of 0.44 or
        // more passes through without arming it.
        c = kSalidaMinima;
        ticksForzadosSinBajar_ = kFramesRetenido;
    }
    // The arming frame uses up one count itself, so 43 more near frames follow. During them a
    // quiet band, already set to 0 above, is lifted back to 0.44 and the disc does not drop.
    if (ticksForzadosSinBajar_ > 0) {
        --ticksForzadosSinBajar_;
        if (c < kSalidaMinima) c = kSalidaMinima;
    }
    const float z = Mathf::Lerp(kZReposo, kZFuera, c);
    Vector3 p = target_->localPosition();
    // Covers a share of the remaining distance, so the disc slows as it arrives: with a frame of
    // 0.02 s the share is 5 * 0.02, a tenth.
    p.z = Mathf::Lerp(p.z, z, kSuavizado * platform::Time::deltaTime());
    target_->setLocalPosition(p);
}

// The middle disc and the rim turn against each other: one way at silence, the other once the music plays.
void DisparadorTargets::GirarDiscos() {
    const float musica = ValoresDeMusicaParaObjetos::instance ? ValoresDeMusicaParaObjetos::instance->nivelDeMusica
                                                               : 0.0f;
    const float dt = platform::Time::deltaTime();
    // The factor 20 makes the reversal happen at low levels: level 0 gives +100 degrees per
    // second, 0.025 gives a standstill and 0.05 gives -100. The rim below uses the same numbers
    // with the signs swapped.
    if (discoMedio)
        discoMedio->Rotate(Vector3(0, 1, 0), dt * Mathf::Lerp(velocidadGiro, -velocidadGiro, 20 * musica));
    if (discoBordeCentro)
        discoBordeCentro->Rotate(Vector3(0, 1, 0), dt * Mathf::Lerp(-velocidadGiro, velocidadGiro, 20 * musica));
}

void DisparadorTargets::Explotar(const Vector3& direccionDisparo) {
    // A second hit during the explosion would push the pieces again and start another sequence
    // over the stored handle.
    if (estoyMuerto) return;
    estoyMuerto = true;
    if (dianaSinRomper) dianaSinRomper->SetActive(false);
    if (sonidoExplosion) sonidoExplosion->Play();
    // Left at the scene root so that it plays out in place whatever the target does next.
    if (efectoExplosion) {
        efectoExplosion->transform().SetParent(nullptr, true);
        // Restaurar leaves the effect active, so switching it on alone would change nothing at the
        // next explosion; going off and on again restarts it.
        efectoExplosion->SetActive(false);
        efectoExplosion->SetActive(true);
    }
    if (!CalidadMinima() && dianaRota) {
        dianaRota->SetActive(true);
        // Turned while the pieces are still children, so the random angle carries over to them
        // before they are detached below.
        dianaRota->transform().setLocalRotation(
            platform::Quaternions::Euler(0, platform::Random::Range(0.0f, 360.0f), 0));
        const Vector3 centro = dianaSinRomper ? dianaSinRomper->transform().position() : transform().position();
        for (const auto& pieza : partesDiscoRoto) {
            if (!pieza) continue;
            pieza->transform().SetParent(nullptr, true);
            // Must come before the forces, since a kinematic body ignores them.
            pieza->isKinematic = false;
            pieza->AddExplosionForce(30, centro, 0.9f);
            pieza->AddForce(direccionDisparo * 20.0f, platform::ForceMode::Impulse);
        }
    }
    roto_ = true;
    // The disc is put back here because Salir no longer runs once roto_ is set.
    if (target_) target_->setLocalPosition(posicionInicial);
    corrutinaRestaurar = StartSequence(ExplotarYRetornar());
}

// Waits 4 seconds, freezes the pieces, shrinks them and restores the target. At the lowest quality
// no pieces were thrown, so the wait leads straight to Restaurar.
platform::Sequence DisparadorTargets::ExplotarYRetornar() {
    co_await esperaParaRestablecer;
    if (!CalidadMinima()) {
        for (const auto& pieza : partesDiscoRoto)
            if (pieza) pieza->isKinematic = true;
        // t_ is not reset here: once a shrink has run, the next explosions skip it.
        while (t_ < 1) {
            // The scale is what remains of the timer: at t_ = 0.25 the pieces are at 0.75 of full
            // size, and from 0 the whole shrink takes about one second.
            for (const auto& pieza : partesDiscoRoto)
                if (pieza) pieza->transform().setLocalScale(Vector3(1 - t_));
            t_ += platform::Time::deltaTime();
            co_await platform::NextFrame{};
        }
    }
    Restaurar();
    corrutinaRestaurar = {};
}

void DisparadorTargets::Restaurar() {
    estoyMuerto = false;
    if (efectoExplosion) {
        efectoExplosion->transform().SetParent(&transform(), true);
        efectoExplosion->transform().setLocalPosition(Vector3(0, 0, 0));
    }
    // Before the first frame nothing was recorded and nothing has flown.
    if (!posicionesPartesGrabadas) return;
    RecogerPiezas();
    if (dianaSinRomper) dianaSinRomper->SetActive(true);
}

void DisparadorTargets::RecogerPiezas() {
    for (std::size_t i = 0; i < partesDiscoRoto.size(); ++i) {
        platform::Rigidbody* pieza = partesDiscoRoto[i];
        if (!pieza) continue;
        platform::Transform& tr = pieza->transform();
        // The parent must be set first, because the recorded positions are local to dianaRota.
        if (dianaRota) tr.SetParent(&dianaRota->transform(), true);
        pieza->isKinematic = true;
        if (i < posicionesPartes.size()) tr.setLocalPosition(posicionesPartes[i]);
        tr.setLocalScale(Vector3(1, 1, 1));
    }
    if (dianaRota) dianaRota->SetActive(false);
}

void DisparadorTargets::RestablecerPorEventoMuerte() {
    // The sequence has to be stopped before restoring; left waiting, it would call Restaurar later
    // and could cut short a new explosion.
    if (corrutinaRestaurar) StopSequence(corrutinaRestaurar);
    corrutinaRestaurar = {};
    Restaurar();
    roto_ = false;
}

void DisparadorTargets::OnDisable() {
    // Start sets target_ and posicionInicial together, so a disc found here has its rest position
    // too.
    if (target_) {
        target_->gameObject().SetActive(true);
        target_->setLocalPosition(posicionInicial);
    }
    t_ = 0;
    // Switched off mid-explosion, the target stays broken until the restore event, but its pieces, which the ended
    // sequence would have gathered, come back under dianaRota instead of tumbling on outside the module.
    if (estoyMuerto && posicionesPartesGrabadas) RecogerPiezas();
}

}  // namespace game
