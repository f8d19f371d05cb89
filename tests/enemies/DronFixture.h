#pragma once
#include <cstdint>
#include <memory>

#include "content/DroneModel.h"
#include "enemies/CampoDeTiro.h"
#include "enemies/ControladorDron.h"
#include "platform/core/PrefabPool.h"
#include "platform/core/World.h"

namespace game::testing {

// A drone of the real model over the shooting range: the player standing at the origin with the volume drones aim
// at, the score (with 5 segments completed, so drones fire) and the quality singletons, and the game's layers.
class DronFixture : public CampoDeTiro {
public:
    explicit DronFixture(std::uint64_t seed = 1) : CampoDeTiro(seed) {
        puntos->tramosCompletados = 5;
        modelo = std::make_unique<DroneModel>(materiales);
        platform::GameObject& pool = world.CreateGameObject("Drones");
        dron = &modelo->Build(pool, "Dron1");
        punto1 = &world.CreateGameObject("Punto1").transform();
        punto1->setPosition({0, 3.5f, 12});
        punto2 = &world.CreateGameObject("Punto2").transform();
        punto2->setPosition({4, 3.5f, 12});
    }

    // Switches the drone on and places it as a module does: on `punto1`, patrolling to `hasta` when given.
    void Colocar(platform::Transform* hasta = nullptr) {
        dron->gameObject().SetActive(true);
        dron->ColocarDron(*punto1, hasta);
    }

    // Shots of the drones out of the pool.
    int Disparos() const { return EnJuego(modelo->disparo()); }

    std::unique_ptr<DroneModel> modelo;
    ControladorDron* dron = nullptr;
    platform::Transform* punto1 = nullptr;
    platform::Transform* punto2 = nullptr;
};

}  // namespace game::testing
