#include "mechanisms/ControladorObstaculos27Fixed.h"

#include <cmath>

#include "mechanisms/ValoresDeMusicaParaObjetos.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace game {

void ControladorObstaculos27Fixed::Start() { situacionDelJugador = desconocido; }

void ControladorObstaculos27Fixed::Update() {
    // A frame let through moves the row whatever the gate decided, so a far row still steps every 31 frames.
    if (!ProximidadJugador::Evaluar(ticksSinActualizar, situacionDelJugador, transform(), kLimiteFrames,
                                    kDistanciaDelante, kDistanciaDetras))
        return;
    const ValoresDeMusicaParaObjetos* musica = ValoresDeMusicaParaObjetos::instance;
    const float nivel = musica ? musica->nivelDeMusica : 0.0f;
    const float dt = platform::Time::deltaTime();
    for (std::size_t i = 0; i < fila.size(); ++i) {
        platform::Transform* pieza = fila[i].get();
        if (!pieza) continue;
        posAux = pieza->localPosition();
        // The phase steps once per piece, so later pieces of the row read a slightly later wave.
        t = platform::Mathf::Lerp(t, movimientoMinimo + t + dt * frecuencia * nivel, 10 * dt);
        posAux.x = std::sin(t + distancia * static_cast<float>(i)) * amplitud;
        pieza->setLocalPosition(posAux);
    }
}

}  // namespace game
