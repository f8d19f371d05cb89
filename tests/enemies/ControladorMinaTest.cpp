#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <vector>

#include "content/MineModel.h"
#include "content/SceneMaterials.h"
#include "content/SegmentTemplate.h"
#include "enemies/CampoDeTiro.h"
#include "enemies/ControladorDisparoDron.h"
#include "enemies/ControladorMina.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Mathf.h"
#include "platform/core/Quaternions.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RaycastHit.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "track/Tramo.h"

using namespace game;
using game::testing::CampoDeTiro;
using platform::GameObject;
using platform::Vector3;

namespace {

constexpr float kDt = 1.0f / 72;
// The first look for the player runs on the mine's 12th near frame.
constexpr int kPrimeraMirada = 12;

// One mine of the shipped model in front of the player, who stands at the origin looking down +z.
struct Minas : CampoDeTiro {
    Minas() {
        GameObject& pool = world.CreateGameObject("Minas");
        go = &MineModel::Build(pool, "Mina1", materiales);
        mina = go->GetComponent<ControladorMina>();
        disparo = &MineModel::Disparo();
    }
    void Colocar(const Vector3& donde) {
        go->transform().setPosition(donde);
        go->SetActive(true);
        platform::Physics::SyncTransforms();
    }
    // Copies of the mine's shot out of the pool.
    std::vector<GameObject*> Disparos() const {
        std::vector<GameObject*> v;
        platform::PrefabPool::Current().ForEachInUse(*disparo, [&](GameObject& d) { v.push_back(&d); });
        return v;
    }
    bool Furiosa() const {
        return go->GetComponent<platform::Animator>()->GetBool(ControladorMina::kObjetivoConseguido);
    }
    platform::Material& Escudo() const { return *mina->efectoEscudo.materialEscudo; }

    GameObject* go = nullptr;
    ControladorMina* mina = nullptr;
    GameObject* disparo = nullptr;
};

TEST(ControladorMina, ItWakesOnlyForAHeadInRangeStillAheadOfItAndInPlainSight) {
    struct Caso {
        const char* que;
        Vector3 jugador;  // the player's root; the mine floats at head height 20 ahead
        bool muro;        // a wall across the corridor halfway
        bool despierta;
    };
    const float alcance = MineModel::kDistanciaActivacion;
    const Caso casos[] = {
        {"in range, ahead, in sight", {0, 0, 0}, false, true},
        {"to one side", {6, 0, 8}, false, true},
        {"behind a wall", {0, 0, 0}, true, false},
        {"just out of range", {0, 0, 20 - alcance - 0.1f}, false, false},
        {"level with it", {3, 0, 20}, false, false},
        {"past it", {1, 0, 22}, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        Minas f;
        if (c.muro) f.Bloque({0, 2, 10}, {20, 8, 1});
        f.Jugador(c.jugador);
        f.Colocar({0, 1.7f, 20});
        f.mina->velocidadMovimiento = 0;  // it stays where the case puts it
        f.Frames(kPrimeraMirada - 1);
        EXPECT_FALSE(f.mina->conObjetivo());
        f.Frames(1);
        EXPECT_EQ(f.mina->conObjetivo(), c.despierta);
        // The look: angry eyes, red light and the animator's chase flag, or the calm face.
        EXPECT_EQ(f.mina->ojoEnfadado->activeSelf(), c.despierta);
        EXPECT_EQ(f.mina->luzRoja->activeSelf(), c.despierta);
        EXPECT_NE(f.mina->ojoFeliz->activeSelf(), c.despierta);
        EXPECT_NE(f.mina->luzBlanca->activeSelf(), c.despierta);
        f.Frames(1);
        EXPECT_EQ(f.Furiosa(), c.despierta);
        // A mine that stayed calm keeps looking every 12th frame and still does not wake.
        f.Frames(5 * kPrimeraMirada);
        EXPECT_EQ(f.mina->conObjetivo(), c.despierta);
    }
}

TEST(ControladorMina, AChaseEndsAtTheNextLookOnceTheHeadIsMoreThanAUnitPastTheMine) {
    for (const float pasado : {0.9f, 1.1f}) {
        SCOPED_TRACE(pasado);
        Minas f;
        f.Colocar({0, 1.7f, 20});
        f.mina->velocidadMovimiento = 0;
        f.Frames(kPrimeraMirada);
        ASSERT_TRUE(f.mina->conObjetivo());
        // Far enough to the side that it does not blow up, well in range and in sight.
        f.Jugador({8, 0, 20 + pasado});
        f.Frames(kPrimeraMirada - 1);
        EXPECT_TRUE(f.mina->conObjetivo());
        f.Frames(1);
        EXPECT_EQ(f.mina->conObjetivo(), pasado < 1);
    }
}

TEST(ControladorMina, AChaseEndsWhenAWallHidesTheHeadOrItGetsAwayButNotWhenTheRayMeetsNothing) {
    struct Caso {
        const char* que;
        bool muro;
        float z;  // of the player's root, the mine at 20
        bool sigue;
    };
    const float alcance = MineModel::kDistanciaActivacion;
    for (const Caso c : {Caso{"still in sight", false, 0, true}, Caso{"behind a wall", true, 0, false},
                         Caso{"out of range", false, 20 - alcance - 1, false}}) {
        SCOPED_TRACE(c.que);
        Minas f;
        f.Colocar({0, 1.7f, 20});
        f.mina->velocidadMovimiento = 0;
        f.Frames(kPrimeraMirada);
        ASSERT_TRUE(f.mina->conObjetivo());
        if (c.muro) f.Bloque({0, 2, 10}, {20, 8, 1});
        f.Jugador({0, 0, c.z});
        f.Frames(kPrimeraMirada);
        EXPECT_EQ(f.mina->conObjetivo(), c.sigue);
    }
    // Without the player's volume the ray meets nothing in range: the chase goes on.
    Minas f;
    f.Colocar({0, 1.7f, 20});
    f.mina->velocidadMovimiento = 0;
    f.Frames(kPrimeraMirada);
    f.player->GetComponent<platform::Collider>()->setEnabled(false);
    f.Frames(3 * kPrimeraMirada);
    EXPECT_TRUE(f.mina->conObjetivo());
}

TEST(ControladorMina, ChasingItTurnsToTheHeadFliesAtItAndBlowsUpFourUnitsOutWithShotsAlongTheWorldAxes) {
    Minas f;
    f.Jugador({3, 0, 0});
    f.Colocar({0, 3, 24});
    // Whatever its heading, the shots go along the world axes.
    f.go->transform().setRotation(platform::Quaternions::Euler(20, 130, 10));
    f.Frames(kPrimeraMirada);
    ASSERT_TRUE(f.mina->conObjetivo());
    // Half a second in it has turned to the head and is closing on it at nearly its full speed.
    f.Seconds(0.5);
    const Vector3 haciaLaCabeza = glm::normalize(f.cabeza->position() - f.go->transform().position());
    EXPECT_GT(glm::dot(f.go->transform().forward(), haciaLaCabeza), 0.95f);
    const float antes = glm::distance(f.go->transform().position(), f.cabeza->position());
    f.Frames(6);
    EXPECT_GT(antes - glm::distance(f.go->transform().position(), f.cabeza->position()),
              0.9f * 6 * kDt * MineModel::kVelocidadMovimiento);

    ASSERT_GE(f.Until([&] { return f.mina->muerto; }), 0);
    const Vector3 p = f.mina->direccionDisparos1->position();
    EXPECT_LE(glm::distance(p, f.cabeza->position()), ControladorMina::kDistanciaExplosion);
    EXPECT_GT(glm::distance(p, f.cabeza->position()), ControladorMina::kDistanciaExplosion - 0.3f);
    EXPECT_FALSE(f.mina->body->activeSelf());
    EXPECT_TRUE(f.mina->explosion->activeSelf());
    EXPECT_FALSE(f.go->GetComponent<platform::Collider>()->enabled());
    EXPECT_FALSE(f.mina->conObjetivo());
    EXPECT_TRUE(f.mina->ojoFeliz->activeSelf());

    struct Tiro {
        Vector3 salida, direccion;
    };
    const Tiro esperados[] = {{{0, 0, -1}, {0, 0, -1}},
                              {{1, 0, 0}, {1, 0, 0}},
                              {{-1, 0, 0}, {-1, 0, 0}},
                              {{0, -1, 0}, glm::normalize(Vector3(0, -90, -1))}};
    const std::vector<GameObject*> disparos = f.Disparos();
    ASSERT_EQ(disparos.size(), 4u);
    for (const Tiro& t : esperados) {
        int encontrados = 0;
        for (GameObject* d : disparos) {
            // At most one frame of flight along its facing since it was thrown.
            const Vector3 recorrido = d->transform().position() - (p + t.salida);
            if (glm::dot(d->transform().forward(), t.direccion) < 0.9999f) continue;
            ++encontrados;
            EXPECT_LT(glm::length(recorrido - t.direccion * glm::dot(recorrido, t.direccion)), 1e-3f);
            EXPECT_LE(glm::dot(recorrido, t.direccion), MineModel::kVelocidadDisparo * kDt + 1e-3f);
        }
        EXPECT_EQ(encontrados, 1);
    }
    // The mine gives no score.
    EXPECT_EQ(f.puntos->dronesDestruidos, 0);
    EXPECT_EQ(f.PopUps(), 0);

    // Two seconds later it is whole again, and out of play.
    f.Seconds(2 - 2 * kDt);
    EXPECT_TRUE(f.mina->muerto);
    f.Frames(3);
    EXPECT_FALSE(f.mina->muerto);
    EXPECT_FALSE(f.go->activeSelf());
    EXPECT_TRUE(f.mina->body->activeSelf());
    EXPECT_FALSE(f.mina->explosion->activeSelf());
    EXPECT_TRUE(f.go->GetComponent<platform::Collider>()->enabled());
}

TEST(ControladorMina, InTestModeTheRestoreBringsItBackWhereItStartedAndKeepsItInPlay) {
    Minas f;
    f.player->modoLab = true;
    f.Colocar({0, 1.7f, 20});
    ASSERT_GE(f.Until([&] { return f.mina->muerto; }), 0);
    // The restore is a delayed call, not a sequence: stopping the mine's sequences does not cancel it.
    f.mina->StopAllSequences();
    f.Seconds(2.1);
    EXPECT_FALSE(f.mina->muerto);
    EXPECT_TRUE(f.go->activeSelf());
    EXPECT_EQ(f.go->transform().position(), Vector3(0, 1.7f, 20));
}

TEST(ControladorMina, IdleItsShieldTakesTenFlashingHitsAndTheEleventhDestroysItChasingOneHitDoes) {
    struct Caso {
        bool persiguiendo;
        int golpesQueAguanta;
    };
    for (const Caso c : {Caso{false, 10}, Caso{true, 0}}) {
        SCOPED_TRACE(c.persiguiendo ? "chasing" : "idle");
        Minas f;
        // Out of range: it stays idle unless the case wakes it.
        f.Jugador({0, 0, -40});
        f.Colocar({0, 1.7f, 20});
        f.Frames(2);
        if (c.persiguiendo) {
            f.Jugador({0, 0, 0});
            f.mina->velocidadMovimiento = 0;
            f.Frames(kPrimeraMirada);
            ASSERT_TRUE(f.mina->conObjetivo());
        }
        const auto& curva = f.mina->efectoEscudo.curvaAnimacionEscudo;
        for (int golpe = 1; golpe <= c.golpesQueAguanta; ++golpe) {
            SCOPED_TRACE(golpe);
            f.mina->Explotar({0, 0, 1});
            ASSERT_FALSE(f.mina->muerto);
            EXPECT_NEAR(f.mina->efectoEscudo.vidaEscudo, 1 - 0.1f * golpe, 1e-5f);
            EXPECT_TRUE(f.mina->efectoEscudo.sonidoImpactoEscudo->isPlaying());
            // Cracks as strong as the life lost, and the flash under way.
            EXPECT_NEAR(f.Escudo().GetColor("_Color").a, 0.1f * golpe - 1.5f * kDt, 1e-4f);
            f.Frames(3);
            EXPECT_NEAR(f.Escudo().GetColor("_EmissionColor").r,
                        platform::Mathf::LinearToGammaSpace(curva.Evaluate(4.5f * kDt)), 1e-4f);
        }
        if (c.golpesQueAguanta > 0) {
            EXPECT_LT(f.mina->efectoEscudo.vidaEscudo, 0);
        }
        f.mina->Explotar({0, 0, 1});
        EXPECT_TRUE(f.mina->muerto);
        EXPECT_EQ(f.Disparos().size(), 4u);
        // A second hit on the wreck throws nothing more.
        f.mina->Explotar({0, 0, 1});
        EXPECT_EQ(f.Disparos().size(), 4u);
    }
}

TEST(ControladorMina, ThePlayersRestoreEventMendsTheShieldAndTakesTheMineOutOfPlay) {
    Minas f;
    f.Jugador({0, 0, -40});
    f.Colocar({0, 1.7f, 20});
    f.Frames(2);
    for (int i = 0; i < 3; ++i) f.mina->Explotar({0, 0, 1});
    ASSERT_NEAR(f.mina->efectoEscudo.vidaEscudo, 0.7f, 1e-5f);
    f.player->eventoRestaurar.Invoke();
    EXPECT_FLOAT_EQ(f.mina->efectoEscudo.vidaEscudo, 1);
    EXPECT_FALSE(f.mina->efectoEscudo.corutineEfectoDisparoEnEscudo.running());
    EXPECT_EQ(f.Escudo().GetColor("_Color").a, 0);
    EXPECT_TRUE(f.mina->escudo->activeSelf());
    EXPECT_FALSE(f.go->activeSelf());
}

TEST(ControladorMina, OutsideARunItStandsStillUnlessTestModeIsOn) {
    for (const auto estado : {PlayerVR::enMenu, PlayerVR::muerto, PlayerVR::finDeNivel, PlayerVR::pausa})
        for (const bool modoLab : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "state " << estado << (modoLab ? " test mode" : ""));
            Minas f;
            f.player->modoLab = modoLab;
            f.Colocar({0, 1.7f, 30});
            f.Frames(kPrimeraMirada);
            ASSERT_TRUE(f.mina->conObjetivo());
            f.player->CambiarEstado(estado);
            const Vector3 antes = f.go->transform().position();
            const int ticks = f.mina->ticks();
            f.Frames(10);
            EXPECT_EQ(f.go->transform().position() != antes, modoLab);
            // Not even the look's counter moves.
            EXPECT_EQ(f.mina->ticks() != ticks, modoLab);
        }
}

TEST(ControladorMina, AShotOfItsExplosionKillsThePlayerItReaches) {
    Minas f;
    f.player->inmortal = false;
    f.Colocar({0, 1.7f, 16});
    ASSERT_GE(f.Until([&] { return f.mina->muerto; }), 0);
    ASSERT_EQ(f.player->estadoActual, PlayerVR::jugando);
    ASSERT_GE(f.Until([&] { return f.player->estadoActual == PlayerVR::muerto; }, 72), 0);
    // The shot that stopped in the player's volume is the one thrown back at it, still showing.
    int enElJugador = 0;
    for (GameObject* d : f.Disparos()) {
        auto* c = d->GetComponent<ControladorDisparoDron>();
        if (!c->explotado() || d->transform().position().z > 1) continue;
        ++enElJugador;
        EXPECT_EQ(d->name, "DisparoMina");
        EXPECT_TRUE(c->m_renderer->enabled());
    }
    EXPECT_EQ(enElJugador, 1);
}

TEST(ControladorMina, TheSegmentsPooledMinesAreRealMinesThatAShotFromAheadReaches) {
    platform::World world;
    world.BeginBuild();
    CapasDelJuego::Configurar();
    world.CreateGameObject("Player").AddComponent<PlayerVR>();
    auto& tramo = world.CreateGameObject("Tramo").AddComponent<Tramo>();
    SegmentTemplate::Build(tramo, SceneMaterials::Create(), ModuleMaterials::Create());
    world.EndBuild();
    tramo.calcularTramos();
    tramo.ReiniciarTramo();
    ASSERT_EQ(tramo.minas.size(), static_cast<std::size_t>(SegmentTemplate::kMinasPorTramo));
    const GameObject& disparo = MineModel::Disparo();
    EXPECT_EQ(disparo.name, "DisparoMina");
    EXPECT_EQ(disparo.transform().parent(), &world.TemplatesRoot());
    for (const auto& go : tramo.minas) {
        auto* mina = go->GetComponent<ControladorMina>();
        ASSERT_NE(mina, nullptr);
        EXPECT_EQ(go->tag, "enemigo");
        EXPECT_EQ(mina->disparoPrefab.get(), &disparo);
        // Placed, it faces the oncoming player, and a shot from ahead meets its own ball.
        go->transform().setPosition({0, 4, 30});
        go->SetActive(true);
        platform::Physics::SyncTransforms();
        EXPECT_GT(glm::dot(go->transform().forward(), Vector3(0, 0, -1)), 0.9999f);
        platform::RaycastHit hit;
        ASSERT_TRUE(platform::Physics::Raycast({0.3f, 1.7f, 10}, glm::normalize(Vector3(-0.3f, 2.3f, 20)), 40, hit));
        EXPECT_EQ(hit.collider->gameObject().GetComponent<ControladorMina>(), mina);
        go->SetActive(false);
    }
}

}  // namespace
