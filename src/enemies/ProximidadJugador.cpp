/*
 * Tests whether the player's head is near a piece along z, and tests less often while the piece is
 * far. Counter and state belong to the caller.
 */
#include "enemies/ProximidadJugador.h"

#include "flow/PlayerVR.h"
#include "menu/ManagerCalidad.h"
#include "platform/core/Transform.h"

namespace game {

float ProximidadJugador::MultiplicadorDistancia() {
    return ManagerCalidad::instance ? ManagerCalidad::instance->multiplicadorDistanciaEnFuncionDeCalidad : 1.0f;
}

bool ProximidadJugador::Evaluar(int& ticksSinActualizar, SituacionDelJugador& situacionDelJugador,
                                const platform::Transform& propio, int limiteFrames, float distanciaDelante,
                                float distanciaDetras, bool escalarPorCalidad) {
    PlayerVR* player = PlayerVR::instance;
    if (!player || !player->cabeza) return false;
    ++ticksSinActualizar;
    // With a limit of 50, a far piece is skipped 50 times and measured on call 51.
    if (ticksSinActualizar <= limiteFrames && situacionDelJugador == lejos) return false;
    ticksSinActualizar = 0;
    const float m = escalarPorCalidad ? MultiplicadorDistancia() : 1.0f;
    const float d = player->cabeza->position().z - propio.position().z;
    // With limits 90 and 20 and m = 1, d = -100 or 25 is far, while -90 and 20 are still near.
    situacionDelJugador = (d < -distanciaDelante * m || d > distanciaDetras * m) ? lejos : cerca;
    return true;
}

}  // namespace game
