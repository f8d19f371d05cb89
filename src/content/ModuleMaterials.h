#pragma once
#include "platform/render/Material.h"

namespace game {

// Materials of the segment template beyond the shared scene ones: obstacles, glass, pickups, the time arch and
// the enemy placeholders. Built once per scene and shared by every segment copy.
struct ModuleMaterials {
    platform::MaterialPtr obstaculo, bordeObstaculo, cristal, esferaBonus, efectoBonus, arco, enemigo, ojoEnemigo,
        escudo, flecha, diana, caja;
    // The enemies' glowing trim: the scene's, which the level look gives the level's glint colour.
    platform::MaterialPtr acentoEnemigo;
    // The floor arrows' chevrons, whose "_BaseMap" offset the quality manager scrolls.
    platform::MaterialPtr flechaCinta;
    static ModuleMaterials Create();
};

}  // namespace game
