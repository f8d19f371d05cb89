/*
 * Picks a level's look from the player's arrays and applies it to the render settings and the
 * shared materials. Levels beyond the number of skies wrap round, so looks repeat.
 */
#include "flow/DecoradoDelNivel.h"

#include "flow/PlayerVR.h"
#include "platform/render/RenderSettings.h"

namespace game {

int DecoradoDelNivel::Indice(int nivel, std::size_t looks) {
    if (looks == 0) return -1;
    // In 64 bits so that no stored level can overflow the subtraction.
    const auto n = static_cast<long long>(looks);
    // Adding n before the second modulo fixes the negative remainder: with 5 looks, level 6 gives
    // 0 and level 0 gives (-1 + 5) % 5 = 4.
    return static_cast<int>(((static_cast<long long>(nivel) - 1) % n + n) % n);
}

void DecoradoDelNivel::AplicarCielo(const PlayerVR& player) {
    int i = Indice(player.nivelActual, player.skyboxesDelNivel.size());
    if (i >= 0) platform::RenderSettings::Current().skybox = player.skyboxesDelNivel[static_cast<std::size_t>(i)];
}

void DecoradoDelNivel::AplicarSueloYPared(const PlayerVR& player) {
    // The colour arrays are indexed with the sky array's length.
    int i = Indice(player.nivelActual, player.skyboxesDelNivel.size());
    if (i < 0) return;
    auto k = static_cast<std::size_t>(i);
    for (auto* m : {player.materialSuelo.get(), player.materialParedes.get()}) {
        if (!m) continue;
        // A colour array shorter than the sky array leaves the material's present colour in place.
        if (k < player.colorPrincipalDelNivel.size()) m->SetColor("_Color", player.colorPrincipalDelNivel[k]);
        if (k < player.colorReflejoDelNivel.size()) m->SetColor("_SpecColor", player.colorReflejoDelNivel[k]);
    }
    if (player.materialAcentos && k < player.colorReflejoDelNivel.size()) {
        player.materialAcentos->SetColor("_Color", player.colorReflejoDelNivel[k]);
        player.materialAcentos->SetColor("_EmissionColor", player.colorReflejoDelNivel[k]);
    }
}

}  // namespace game
