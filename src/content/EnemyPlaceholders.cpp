#include "content/EnemyPlaceholders.h"

#include "content/ModuleMaterials.h"
#include "content/SceneBuilder.h"
#include "platform/core/World.h"
#include "platform/physics/SphereCollider.h"

namespace game {

using platform::GameObject;
using platform::Vector3;

namespace {

GameObject& Enemigo(GameObject& pool, const std::string& nombre) {
    GameObject& go = SceneBuilder::Hidden(SceneBuilder::Node(nombre, pool));
    go.tag = "enemigo";
    return go;
}

}  // namespace

GameObject& EnemyPlaceholders::Mortero(GameObject& pool, const std::string& nombre, const ModuleMaterials& m) {
    // Inert placeholder until the mortar exists: a body with its shield that never lobs a shell.
    GameObject& mortero = Enemigo(pool, nombre);
    SceneBuilder::Box(mortero, {1, 1, 1});
    SceneBuilder::Shape("Cuerpo", mortero, platform::Mesh::Cube(), {0, 0, 0}, {1, 1, 1}, m.enemigo);
    SceneBuilder::Shape("Tubo", mortero, platform::Mesh::Cylinder(), {0, 0.7f, 0}, {0.45f, 0.25f, 0.45f}, m.ojoEnemigo);
    SceneBuilder::Shape("Escudo", mortero, platform::Mesh::Cube(), {0, 0.1f, -0.7f}, {1.4f, 1.2f, 0.08f}, m.escudo);
    return mortero;
}

GameObject& EnemyPlaceholders::Mina(GameObject& pool, const std::string& nombre, const ModuleMaterials& m) {
    // Inert placeholder until the mine exists: it floats where it is placed and never goes off.
    GameObject& mina = Enemigo(pool, nombre);
    mina.AddComponent<platform::SphereCollider>().radius = 0.4f;
    SceneBuilder::Shape("Cuerpo", mina, platform::Mesh::Sphere(), {0, 0, 0}, {0.7f, 0.7f, 0.7f}, m.enemigo);
    SceneBuilder::Shape("PuasX", mina, platform::Mesh::Cube(), {0, 0, 0}, {1.0f, 0.1f, 0.1f}, m.ojoEnemigo);
    SceneBuilder::Shape("PuasY", mina, platform::Mesh::Cube(), {0, 0, 0}, {0.1f, 1.0f, 0.1f}, m.ojoEnemigo);
    SceneBuilder::Shape("PuasZ", mina, platform::Mesh::Cube(), {0, 0, 0}, {0.1f, 0.1f, 1.0f}, m.ojoEnemigo);
    return mina;
}

}  // namespace game
