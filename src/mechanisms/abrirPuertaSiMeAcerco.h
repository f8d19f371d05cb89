#pragma once
#include "platform/core/Component.h"

namespace game {

// A door that opens while the player is inside its volume. Stand-in: the flag the player writes; still lacks
// the leaves and their motion.
class abrirPuertaSiMeAcerco final : public platform::ComponentOf<abrirPuertaSiMeAcerco> {
public:
    bool puertaAbierta = false;
};

}  // namespace game
