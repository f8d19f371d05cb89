#pragma once
#include <string>

namespace platform {
class GameObject;
}

namespace game {

struct ModuleMaterials;

// The bodies of a segment's enemy pools, built switched off. Each is inert: placement switches it on and moves
// it, and the enemy's own behaviour joins when that enemy is built.
class EnemyPlaceholders {
public:
    // Its child "Escudo" is the shield that floor mortars show and wall mortars hide.
    static platform::GameObject& Mortero(platform::GameObject& pool, const std::string& nombre,
                                         const ModuleMaterials& m);
    static platform::GameObject& Mina(platform::GameObject& pool, const std::string& nombre, const ModuleMaterials& m);
};

}  // namespace game
