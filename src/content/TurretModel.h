#pragma once
#include <string>

namespace platform {
class GameObject;
}

namespace game {

struct ModuleMaterials;

// One pooled turret of a segment (the placed parent object), built switched off under `pool`.
class TurretModel {
public:
    static platform::GameObject& Build(platform::GameObject& pool, const std::string& nombre, const ModuleMaterials& m);
};

}  // namespace game
