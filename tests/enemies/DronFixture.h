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

namespace game::testing {

// A drone of the real model and a player standing at the origin with the volume drones aim at, the score and the
// quality singletons, and the game's layers. The singletons' own frames are off, so the test sets what they hold.
class DronFixture {
public:
    static constexpr double kFrame = 1.0 / 72;

    explicit DronFixture(std::uint64_t seed = 1) {
        platform::Random::InitState(seed);
        CapasDelJuego::Configurar();

        platform::GameObject& p = world.CreateGameObject("Player");
        p.tag = "Player";
        p.layer = platform::Layers::NameToLayer("Player");
        player = &p.AddComponent<PlayerVR>();
        player->setEnabled(false);
        // Shots reach the player's volume; a death would stop the clock.
        player->inmortal = true;
        auto& cuerpo = p.AddComponent<platform::Rigidbody>();
        cuerpo.isKinematic = true;
        cuerpo.useGravity = false;
        auto& volumen = p.AddComponent<platform::CapsuleCollider>();
        volumen.isTrigger = true;
        volumen.radius = 0.3f;
        volumen.height = 1.5f;
        volumen.center = {0, 1.15f, 0};
        cabeza = &world.CreateGameObject("Cabeza", &p.transform()).transform();
        cabeza->setLocalPosition({0, 1.7f, 0});
        player->cabeza = cabeza;
        platform::GameObject& salvador = world.CreateGameObject("Salvador", &p.transform());
        salvador.tag = "salvador";
        salvador.layer = platform::Layers::NameToLayer("Salvador");
        salvador.transform().setLocalPosition({0, 8, 0});
        salvador.AddComponent<platform::Rigidbody>().isKinematic = true;
        auto& muro = salvador.AddComponent<platform::BoxCollider>();
        muro.size = {40, 16, 0.5f};
        muro.isTrigger = true;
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
