/*
 * Slides a beam between two local x positions according to one music band. Start draws the resting
 * side and the band, and Update turns the band's current level into an aim that the beam eases
 * towards. Without a beam child Update moves nothing.
 */
#include "enemies/ControladorLaser.h"

#include "mechanisms/ValoresDeMusicaParaObjetos.h"
#include "platform/audio/BandLevel.h"
#include "platform/core/Mathf.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace game {

using platform::Mathf;
using platform::Vector3;

void ControladorLaser::Start() {
    tLaser = transform().childCount() > 0 ? transform().GetChild(0) : nullptr;
    if (platform::Random::Range(0, 1) == 0) {
        xInicial_ = xIzquierda;
        xFinal_ = xDerecha;
    } else {
        xInicial_ = xDerecha;
        xFinal_ = xIzquierda;
    }
    if (tLaser) {
        Vector3 p = tLaser->localPosition();
        p.x = xInicial_;
        tLaser->setLocalPosition(p);
    }
    situacionDelJugador_ = desconocido;
    if (ValoresDeMusicaParaObjetos* musica = ValoresDeMusicaParaObjetos::instance) {
        const int n = static_cast<int>(musica->levelsBarras.size());
        if (n > 0) levelAEvaluar = musica->levelsBarras[static_cast<std::size_t>(platform::Random::Range(0, n - 1))];
    }
}

void ControladorLaser::Update() {
    // Only `lejos` stops the work here, so a situation still unknown does not hold the beam back.
    if (!ProximidadJugador::Evaluar(ticksSinActualizar, situacionDelJugador_, transform(), kFramesSinComprobar,
                                    kDistanciaDelante, kDistanciaDetras) ||
        situacionDelJugador_ == lejos)
        return;
    if (!tLaser) return;
    const float c = curvaAnimacion.Evaluate(levelAEvaluar ? levelAEvaluar->level() : 0.0f);
    // For a beam resting at -2, a curve value of 0.025 aims at the middle, x = 0, and 0.05 at the
    // far end, 2.
    const float x = Mathf::Lerp(xInicial_, xFinal_, kGanancia * c);
    Vector3 p = tLaser->localPosition();
    // A 0.02 s frame covers 6% of the remaining distance, so a short peak moves the beam only part
    // of the way.
    p.x = Mathf::Lerp(p.x, x, kSuavizado * platform::Time::deltaTime());
    tLaser->setLocalPosition(p);
}

}  // namespace game
