#pragma once
#include "platform/core/Component.h"

namespace game {

// One 20-unit segment of the ring (pivot at its centre). Stand-in: only the shell (floor, walls, ceiling);
// still lacks the module lists, the shell variants, the checkpoint and the enemy pools.
class Tramo final : public platform::ComponentOf<Tramo> {
public:
    int vecesColocado = 0;
    void calcularTramos() {}
    void ReiniciarTramo() {}
    void ColocarObstaculos() { ++vecesColocado; }
};

}  // namespace game
