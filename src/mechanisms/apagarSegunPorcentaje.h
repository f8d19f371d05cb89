#pragma once
#include "platform/core/Component.h"

namespace game {

// An optional decoration: at its first frame it stays on with probability probabilidadDeEncendido / 99.
class apagarSegunPorcentaje final : public platform::ComponentOf<apagarSegunPorcentaje> {
public:
    // 0 always switches off, 99 always stays on.
    int probabilidadDeEncendido = 50;

    void Start() override;
};

}  // namespace game
