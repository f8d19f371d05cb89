/*
 * Spins an object about its local axes and can also swing it along local z. Each frame starts with
 * the shared proximity check, and while that reports lejos neither motion advances. Start has to
 * record the rest position first, because the swing rewrites all three coordinates and takes x and
 * y from it.
 */
#include "mechanisms/AutoRotate.h"

#include "mechanisms/ValoresDeMusicaParaObjetos.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace game {

void AutoRotate::Start() {
    situacionDelJugador = desconocido;
    platform::Transform& t = transform();
    posAux = t.localPosition();
    if (!sinMovimiento)
        if (platform::Transform* padre = t.parent()) {
            platform::Vector3 p = padre->localPosition();
            p.y = kAlturaPadre;
            padre->setLocalPosition(p);
        }
}

void AutoRotate::OnEnable() { tMovimiento = 0; }

void AutoRotate::Update() {
    ProximidadJugador::Evaluar(ticksSinActualizar, situacionDelJugador, transform(), kLimiteFrames, kDistanciaDelante,
                               kDistanciaDetras, false);
    if (situacionDelJugador == lejos) return;
    const float dt = platform::Time::deltaTime();
    platform::Transform& t = transform();
    float ritmo = 1;
    if (rotarAlRitmo) {
        const ValoresDeMusicaParaObjetos* musica = ValoresDeMusicaParaObjetos::instance;
        // No music source counts as level 0, so the piece still turns at 0.6 of its rate; level 1
        // gives 2.3.
        ritmo = RitmoDeGiro(musica ? musica->nivelDeMusica : 0.0f);
    }
    t.Rotate(rotation * (dt * ritmo), platform::Space::Self);
    if (sinMovimiento) return;
    if (tMovimiento < 1) {
        const float z = platform::Mathf::Lerp(-kOscilacion, kOscilacion, curvaAnimacionLevitacion.Evaluate(tMovimiento));
        t.setLocalPosition({posAux.x, posAux.y, z});
        tMovimiento += dt * velocidadMovimiento;
    } else {
        tMovimiento = 0;
    }
}

}  // namespace game
