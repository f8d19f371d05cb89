/*
 * Drives spin, tilt and particle distance from one music level read per frame, while the vertical
 * float runs on its own clock, t_.
 */
#include "enemies/ControladorOjoAsesino.h"

#include <cmath>

#include "mechanisms/ValoresDeMusicaParaObjetos.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace game {

using platform::Mathf;
using platform::Vector3;

void ControladorOjoAsesino::Update() {
    const float nivel =
        ValoresDeMusicaParaObjetos::instance ? ValoresDeMusicaParaObjetos::instance->nivelDeMusicaLerp : 0.0f;
    const float dt = platform::Time::deltaTime();
    transform().Rotate(Vector3(0, 1, 0), dt * Mathf::Lerp(velocidadGiroMinima, velocidadGiroMaxima, nivel));
    if (tOjo) {
        aux = tOjo->localEulerAngles();
        aux.x = Mathf::Lerp(kInclinacionMinima, kInclinacionMaxima, nivel);
        tOjo->setLocalEulerAngles(aux);
    }
    if (tParticulas) {
        aux = tParticulas->localPosition();
        aux.z = Mathf::Lerp(kParticulasLejos, kParticulasCerca, anim.Evaluate(nivel));
        tParticulas->setLocalPosition(aux);
    }
    aux = transform().localPosition();
    // Maps the sine from -1..1 to 0..1: t_ = 0 gives height 10.5, a quarter period later 11, and
    // three quarters in 10. The placed local y is overwritten.
    aux.y = Mathf::Lerp(kAlturaMinima, kAlturaMaxima, (std::sin(t_) + 1) * 0.5f);
    transform().setLocalPosition(aux);
    t_ += dt;
}

}  // namespace game
