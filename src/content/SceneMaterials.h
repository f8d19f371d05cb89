#pragma once
#include "platform/render/Material.h"

namespace game {

// The shared materials of one scene build; the level look recolours floor and walls through these pointers.
struct SceneMaterials {
    platform::MaterialPtr suelo, paredes, techo, bordes, bordesCalidos, panel, volumen, metal, grietas, chispas;
    // The enemies' glowing trim, recoloured by the level look.
    platform::MaterialPtr acentos;
    static SceneMaterials Create();
    // A lit material with diffuse, specular and glow colours.
    static platform::MaterialPtr Lit(const char* name, platform::Color color, platform::Color specular,
                                     platform::Color emission = {0, 0, 0, 1});
};

}  // namespace game
