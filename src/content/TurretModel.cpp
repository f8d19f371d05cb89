#include "content/TurretModel.h"

#include "content/EnemyPlaceholders.h"

namespace game {

platform::GameObject& TurretModel::Build(platform::GameObject& pool, const std::string& nombre, const ModuleMaterials& m) {
    return EnemyPlaceholders::Torreta(pool, nombre, m);
}

}  // namespace game
