#include "mechanisms/ControladorObstaculos1.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"

namespace game {

using platform::Vector3;

namespace {

constexpr int kIntentosMaximos = 10000;

float DistanciaEnPlanta(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// A point of the floor plane drawn in -rango..rango, the y kept.
Vector3 Sorteo(const Vector3& actual, float rango) {
    const float x = platform::Random::Range(-rango, rango);
    const float z = platform::Random::Range(-rango, rango);
    return {x, actual.y, z};
}

}  // namespace

void ControladorObstaculos1::OnEnable() {
    if (!cubo || !piramide || !cilindro) return;
    const Vector3 p = Sorteo(piramide->localPosition(), kRangoPiramide);
    piramide->setLocalPosition(p);
    // The ranges always leave room for the spacing (two points are near at most two of the square's corners), so
    // the draws end within a few tries; the cap only guards against a broken generator.
    Vector3 c;
    int intentos = 0;
    do c = Sorteo(cubo->localPosition(), kRangoCubo);
    while (DistanciaEnPlanta(c, p) < kSeparacionMinima && ++intentos < kIntentosMaximos);
    cubo->setLocalPosition(c);
    Vector3 l;
    intentos = 0;
    do l = Sorteo(cilindro->localPosition(), kRangoCilindro);
    while ((DistanciaEnPlanta(l, p) < kSeparacionMinima || DistanciaEnPlanta(l, c) < kSeparacionMinima) &&
           ++intentos < kIntentosMaximos);
    cilindro->setLocalPosition(l);
    for (platform::Transform* t : {piramide.get(), cubo.get(), cilindro.get()}) t->gameObject().SetActive(true);
    for (platform::Transform* t : {piramide.get(), cubo.get(), cilindro.get()})
        if (platform::Random::value() > kUmbralOculto) t->gameObject().SetActive(false);
}

}  // namespace game
