/*
 * Turns a piece about its local Y axis, with barra choosing between a steady spin, a yaw set from
 * the smoothed level and a yaw eased towards one band's level.
 */
#include "mechanisms/rotarSegunMusica.h"

#include "mechanisms/ValoresDeMusicaParaObjetos.h"
#include "platform/core/Mathf.h"
#include "platform/core/Quaternions.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace game {

using platform::Vector3;

void rotarSegunMusica::Start() { situacionDelJugador = desconocido; }

void rotarSegunMusica::Update() {
    // A frame let through turns the piece whatever the gate decided, so a far piece still turns every 31 frames.
    if (!ProximidadJugador::Evaluar(ticksSinActualizar, situacionDelJugador, transform(), 30, 60, 20)) return;
    const ValoresDeMusicaParaObjetos* musica = ValoresDeMusicaParaObjetos::instance;
    if (!musica) return;
    platform::Transform& t = transform();
    if (barra == kGiroContinuo) {
        t.Rotate(Vector3(0, 20 * musica->nivelDeMusicaLerp, 0), platform::Space::Self);
        return;
    }
    const Vector3 e = t.localEulerAngles();
    // A smoothed level of 0.5 sets 380 x 0.5 + 15 = 205 degrees at once. A band at 0.5 aims at 90:
    // from 0, with deltaTime 0.02, the yaw moves 6% of the way, to 5.4.
    const float yaw = barra == kGiroSegunNivel
                          ? 380 * musica->nivelDeMusicaLerp + 15
                          : platform::Mathf::Lerp(e.y, 180 * musica->NivelDeBarra(barra), 3 * platform::Time::deltaTime());
    t.setLocalRotation(platform::Quaternions::Euler(e.x, yaw, e.z));
}

}  // namespace game
