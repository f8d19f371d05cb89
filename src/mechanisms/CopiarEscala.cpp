#include "mechanisms/CopiarEscala.h"

#include "flow/PlayerVR.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"

namespace game {

void CopiarEscala::Start() {
    const PlayerVR* player = PlayerVR::instance;
    if (!meCopioDeTi && player && !player->barrasDeReferencia.empty()) {
        // The last bar is never drawn; with a single bar that one is taken.
        const int n = static_cast<int>(player->barrasDeReferencia.size());
        meCopioDeTi = player->barrasDeReferencia[static_cast<std::size_t>(platform::Random::RangeExclusive(0, n - 1))];
    }
    seCopia = true;
}

void CopiarEscala::Update() {
    if (seCopia && meCopioDeTi) transform().setLocalScale(meCopioDeTi->localScale());
}

}  // namespace game
