#pragma once

namespace platform {
class Transform;
}

namespace game {

// The proximity gate shared by enemies and moving scenery: a throttled test of the head's z distance to a piece.
// Each user keeps `ticksSinActualizar` and `situacionDelJugador` as its own fields and brings the enumerators into
// its class with `using enum ProximidadJugador::SituacionDelJugador;`.
class ProximidadJugador {
public:
    enum SituacionDelJugador : int { desconocido = 0, cerca = 1, lejos = 2 };

    // Runs the gate for this frame and returns whether the frame was evaluated (then `situacionDelJugador` holds
    // the new result). While `lejos` it skips `limiteFrames` frames and evaluates on the next one. With d = head z
    // minus own z, the piece is `lejos` when d < -distanciaDelante or d > distanciaDetras (both scaled by the
    // quality multiplier when `escalarPorCalidad`). Without a player head nothing is evaluated.
    static bool Evaluar(int& ticksSinActualizar, SituacionDelJugador& situacionDelJugador,
                        const platform::Transform& propio, int limiteFrames, float distanciaDelante,
                        float distanciaDetras, bool escalarPorCalidad = true);

    // ManagerCalidad's distance multiplier, 1 without a quality manager.
    static float MultiplicadorDistancia();
};

}  // namespace game
