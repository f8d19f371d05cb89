#include "content/DroneModel.h"

#include "content/EnemyPlaceholders.h"

namespace game {

platform::GameObject& DroneModel::Build(platform::GameObject& pool, const std::string& nombre, const ModuleMaterials& m) {
    return EnemyPlaceholders::Dron(pool, nombre, m);
}

}  // namespace game
