/*
 * Slides three cubes sideways in answer to one music band. Start picks the band, Update turns its
 * level into a target x through the response curve, and Deslizar closes part of the gap each
 * frame. With no band the level reads 0.
 */
#include "mechanisms/ControladorObstaculos2.h"

#include "mechanisms/ValoresDeMusicaParaObjetos.h"
#include "platform/audio/BandLevel.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace game {

using platform::Mathf;

namespace {

// Eases the cube's local x towards `destino` by `factor`; y and z stay.
void Deslizar(platform::Transform* cubo, float destino, float factor) {
    if (!cubo) return;
    platform::Vector3 p = cubo->localPosition();
    p.x = Mathf::Lerp(p.x, destino, factor);
    cubo->setLocalPosition(p);
}

}  // namespace

void ControladorObstaculos2::Start() {
    const ValoresDeMusicaParaObjetos* musica = ValoresDeMusicaParaObjetos::instance;
    if (!musica || musica->levelsBarras.empty()) return;
    levelAEvaluar = musica->levelsBarras[musica->levelsBarras.size() / 2];
}

void ControladorObstaculos2::Update() {
    const float nivel = levelAEvaluar ? levelAEvaluar->level() : 0.0f;
    const float c = curvaAnimacion.Evaluate(nivel);
    const float dt = platform::Time::deltaTime();
    // A curve value of 1/30 aims cubes 1 and 2 at the centre and 1/15 at the far side; cube 3
    // needs only 1/20 and closes its gap with 2.5 times the factor.
    Deslizar(cubo1.get(), Mathf::Lerp(xDerecha, xIzquierda, 15 * c), 2 * dt);
    Deslizar(cubo2.get(), Mathf::Lerp(xIzquierda, xDerecha, 15 * c), 2 * dt);
    Deslizar(cubo3.get(), Mathf::Lerp(xDerecha, xIzquierda, 20 * c), 5 * dt);
}

}  // namespace game
