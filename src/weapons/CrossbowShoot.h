#pragma once
#include "platform/core/Component.h"

namespace game {

// The blaster. Stand-in: holds its overheating limit; still lacks firing, heat, the bullet ring and the hits.
class CrossbowShoot final : public platform::ComponentOf<CrossbowShoot> {
public:
    int temperaturaMaxima = 45;
    void PosicionarBalas() {}
};

}  // namespace game
