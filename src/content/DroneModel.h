#pragma once
#include <string>

namespace platform {
class GameObject;
}

namespace game {

struct ModuleMaterials;

// One pooled drone of a segment, built switched off under `pool`.
class DroneModel {
public:
    static platform::GameObject& Build(platform::GameObject& pool, const std::string& nombre, const ModuleMaterials& m);
};

}  // namespace game
