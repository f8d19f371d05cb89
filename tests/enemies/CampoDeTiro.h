#pragma once
#include <cmath>
#include <cstdint>

#include "content/CapasDelJuego.h"
#include "content/ModuleMaterials.h"
#include "content/ScorePopup.h"
#include "flow/PlayerVR.h"
#include "mechanisms/ValoresDeMusicaParaObjetos.h"
#include "menu/ManagerCalidad.h"
#include "platform/audio/BandLevel.h"
#include "platform/core/GameObject.h"
#include "platform/core/PrefabPool.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "score/Puntos.h"
#include "support/JugadorDePrueba.h"

namespace game::testing {

// A player as the rig makes it (its volume on the "Player" layer, the head 1.7 up, the volume drones aim at), in
// a run, immortal unless a test wants a death; the score and quality singletons; the game's layers. The
// singletons' own frames are off, so the test sets what they hold. Enemies of the real models go on top.
class CampoDeTiro {
public:
    static constexpr double kFrame = 1.0 / 72;

    explicit CampoDeTiro(std::uint64_t seed = 1) {
        platform::Random::InitState(seed);
        CapasDelJuego::Configurar();
        player = &JugadorDePrueba(world);
        player->gameObject().tag = "Player";
        cabeza = player->cabeza;
        SalvadorDePrueba(*player);
        player->CambiarEstado(PlayerVR::jugando);

        puntos = &world.CreateGameObject("Puntos").AddComponent<Puntos>();
        puntos->setEnabled(false);
        puntos->efectoPuntosPrefab = &ScorePopup::BuildTemplate();
        calidad = &world.CreateGameObject("Calidad").AddComponent<ManagerCalidad>();
        calidad->setEnabled(false);
        calidad->calidad = ManagerCalidad::alta;
        calidad->multiplicadorDistanciaEnFuncionDeCalidad = 1;
    }

    // The player's root at `p` (its head 1.7 above).
    void Jugador(const platform::Vector3& p) {
        player->transform().setPosition(p);
        platform::Physics::SyncTransforms();
    }
    // A solid block of `tamano` centred at `centro`, on the default layer.
    platform::GameObject& Bloque(const platform::Vector3& centro, const platform::Vector3& tamano) {
        platform::GameObject& go = world.CreateGameObject("Bloque");
        go.transform().setPosition(centro);
        go.AddComponent<platform::BoxCollider>().size = tamano;
        platform::Physics::SyncTransforms();
        return go;
    }
    // The music's loudness held at `nivel`.
    void Musica(float nivel) {
        platform::GameObject& m = world.CreateGameObject("ValoresDeMusica");
        m.AddComponent<platform::BandLevel>().SetOverride(nivel);
        m.AddComponent<ValoresDeMusicaParaObjetos>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kFrame);
    }
    void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 72))); }
    // Frames until `cond` holds, at most `limit`; -1 when it never does.
    template <class F> int Until(F cond, int limit = 72 * 10) {
        for (int i = 0; i < limit; ++i) {
            if (cond()) return i;
            Frames(1);
        }
        return cond() ? limit : -1;
    }
    int EnJuego(const platform::GameObject& plantilla) const {
        return platform::PrefabPool::Current().InUse(plantilla);
    }
    int PopUps() const { return EnJuego(*puntos->efectoPuntosPrefab); }

    platform::World world;
    PlayerVR* player = nullptr;
    platform::Transform* cabeza = nullptr;
    Puntos* puntos = nullptr;
    ManagerCalidad* calidad = nullptr;
    const ModuleMaterials materiales = ModuleMaterials::Create();
};

}  // namespace game::testing
