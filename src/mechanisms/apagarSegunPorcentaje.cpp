/*
 * Switches its own object off at start when a random draw exceeds probabilidadDeEncendido.
 */
#include "mechanisms/apagarSegunPorcentaje.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"

namespace game {

void apagarSegunPorcentaje::Start() {
    if (probabilidadDeEncendido < platform::Random::Range(1, 99)) gameObject().SetActive(false);
}

}  // namespace game
