#pragma once
#include <cstdint>
#include <memory>

#include "content/CapasDelJuego.h"
#include "content/DroneModel.h"
#include "content/ModuleMaterials.h"
#include "content/ScorePopup.h"
#include "enemies/ControladorDron.h"
#include "flow/PlayerVR.h"
#include "menu/ManagerCalidad.h"
#include "platform/core/PrefabPool.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Rigidbody.h"
#include "score/Puntos.h"
#include "support/JugadorDePrueba.h"

namespace game::testing {

// A drone of the real model and a player standing at the origin with the volume drones aim at, the score and the
// quality singletons, and the game's layers. The singletons' own frames are off, so the test sets what they hold.
class DronFixture {
public:
    static constexpr double kFrame = 1.0 / 72;

    explicit DronFixture(std::uint64_t seed = 1) {
        platform::Random::InitState(seed);
        CapasDelJuego::Configurar();

        // Immortal: shots reach the player's volume, and a death would stop the clock.
        player = &JugadorDePrueba(world);
        player->gameObject().tag = "Player";
        cabeza = player->cabeza;
        SalvadorDePrueba(*player);
        player->CambiarEstado(PlayerVR::jugando);

        puntos = &world.CreateGameObject("Puntos").AddComponent<Puntos>();
        puntos->setEnabled(false);
        puntos->efectoPuntosPrefab = &ScorePopup::BuildTemplate();
        puntos->tramosCompletados = 5;
        calidad = &world.CreateGameObject("Calidad").AddComponent<ManagerCalidad>();
        calidad->setEnabled(false);
        calidad->calidad = ManagerCalidad::alta;
        calidad->multiplicadorDistanciaEnFuncionDeCalidad = 1;

        modelo = std::make_unique<DroneModel>(ModuleMaterials::Create());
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
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kFrame);
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 72 + 0.5)); }

    // Shots of the drones out of the pool.
    int Disparos() const { return platform::PrefabPool::Current().InUse(modelo->disparo()); }
    int PopUps() const { return platform::PrefabPool::Current().InUse(*puntos->efectoPuntosPrefab); }

    platform::World world;
    PlayerVR* player = nullptr;
    platform::Transform* cabeza = nullptr;
    Puntos* puntos = nullptr;
    ManagerCalidad* calidad = nullptr;
    std::unique_ptr<DroneModel> modelo;
    ControladorDron* dron = nullptr;
    platform::Transform* punto1 = nullptr;
    platform::Transform* punto2 = nullptr;
};

}  // namespace game::testing
