#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "enemies/DronFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"

using namespace game;
using game::testing::DronFixture;
using platform::GameObject;
using platform::Vector3;

namespace {

// The drone's shots come from behind it, along the shot's travel: away from the player.
const Vector3 kDireccionDisparo{0, 0, 1};

platform::Collider& Colision(const ControladorDron& d) { return *d.GetComponent<platform::Collider>(); }

// Frames (counted from 1) in which a new shot left during `n` frames.
std::vector<int> FramesConDisparo(DronFixture& f, int n) {
    std::vector<int> frames;
    int antes = f.Disparos();
    for (int i = 1; i <= n; ++i) {
        f.Frames(1);
        const int ahora = f.Disparos();
        for (int k = antes; k < ahora; ++k) frames.push_back(i);
        antes = ahora;
    }
    return frames;
}

TEST(ControladorDron, NoDroneFiresBeforeTheRunHasCompletedThreeSegmentsUnlessInTestMode) {
    struct Caso {
        float tramos;
        bool modoLab;
        bool dispara;
    };
    for (const Caso c : {Caso{2.99f, false, false}, Caso{3, false, true}, Caso{0, true, true}}) {
        SCOPED_TRACE(::testing::Message() << "segments " << c.tramos << ", test mode " << c.modoLab);
        DronFixture f;
        f.puntos->tramosCompletados = c.tramos;
        f.player->modoLab = c.modoLab;
        f.Colocar();
        f.Frames(1);
        const int contador = f.dron->ticksSinDisparar;
        f.Seconds(1);
        EXPECT_EQ(f.Disparos() > 0, c.dispara);
        // Before the third segment the counter does not even run.
        if (!c.dispara) {
            EXPECT_EQ(f.dron->ticksSinDisparar, contador);
        }
    }
}

TEST(ControladorDron, EachPlacementDrawsAShorterPeriodAndALongerReachAsTheRunGoesOn) {
    struct Caso {
        float tramos;  // < 0: no score singleton
        bool modoLab;
        int periodoMin, periodoMax;
        float distanciaMin, distanciaMax;
    };
    const Caso casos[] = {
        {-1, false, 270, 359, 30, 39},    {0, false, 270, 359, 30, 40},      {15, false, 270, 359, 45, 55},
        {15.5f, false, 180, 269, 45.5f, 55.5f}, {30, false, 180, 269, 60, 70}, {30.5f, false, 90, 179, 60.5f, 70.5f},
        {40, false, 90, 179, 70, 80},     {41, false, 70, 119, 71, 81},      {41, true, 5000, 9999, 71, 81},
        {2, true, 5000, 9999, 32, 42},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(::testing::Message() << "segments " << c.tramos << ", test mode " << c.modoLab);
        DronFixture f;
        if (c.tramos < 0)
            f.world.DestroyImmediate(f.puntos->gameObject());
        else
            f.puntos->tramosCompletados = c.tramos;
        f.player->modoLab = c.modoLab;
        GameObject& dron = f.dron->gameObject();
        int pMin = 1 << 30, pMax = -1;
        float dMin = 1e9f, dMax = -1;
        for (int i = 0; i < 400; ++i) {
            dron.SetActive(true);
            pMin = std::min(pMin, f.dron->cadaCuantoDisparo);
            pMax = std::max(pMax, f.dron->cadaCuantoDisparo);
            dMin = std::min(dMin, f.dron->distanciaParaDisparar());
            dMax = std::max(dMax, f.dron->distanciaParaDisparar());
            if (c.tramos < 0) {
                EXPECT_EQ(f.dron->distanciaParaDisparar(), std::round(f.dron->distanciaParaDisparar()));
            }
            dron.SetActive(false);
        }
        EXPECT_GE(pMin, c.periodoMin);
        EXPECT_LE(pMax, c.periodoMax);
        EXPECT_GE(dMin, c.distanciaMin);
        EXPECT_LE(dMax, c.distanciaMax);
        // The draws spread over the whole range, not a part of it.
        EXPECT_GT(pMax - pMin, 0.85 * (c.periodoMax - c.periodoMin));
        EXPECT_GT(dMax - dMin, 0.85 * (c.distanciaMax - c.distanciaMin));
    }
}

TEST(ControladorDron, AShotGoesOnlyWhenTheLineOfFireReachesThePlayerButTheCounterRunsAnyway) {
    for (const bool muro : {false, true}) {
        SCOPED_TRACE(muro ? "a wall between" : "a clear line");
        DronFixture f;
        if (muro) {
            GameObject& pared = f.world.CreateGameObject("Pared");
            pared.transform().setPosition({0, 4, 6});
            pared.AddComponent<platform::BoxCollider>().size = {20, 8, 1};
        }
        f.Colocar();
        f.Frames(1);
        const int contador = f.dron->ticksSinDisparar;
        f.Frames(30);
        EXPECT_EQ(f.Disparos() > 0, !muro);
        // Both shots of the pair were due: the counter went round.
        EXPECT_LT(f.dron->ticksSinDisparar, contador);
    }
}

TEST(ControladorDron, ShotsComeInPairsTenCountedFramesApartAtTheHead) {
    DronFixture f;
    f.Colocar();
    f.Frames(1);
    f.dron->cadaCuantoDisparo = 20;
    f.dron->ticksSinDisparar = 0;
    // A shot when the counter reaches 20 and another at 30, which restarts it; a cycle is c + 9 counted frames.
    EXPECT_EQ(FramesConDisparo(f, 61), (std::vector<int>{21, 31, 51, 61}));

    const Vector3 cabeza = f.cabeza->position();
    platform::PrefabPool::Current().ForEachInUse(f.modelo->disparo(), [&](GameObject& disparo) {
        const platform::Transform& t = disparo.transform();
        // Aimed at most 1 below the head and 1 before or behind it.
        const Vector3 aCabeza = cabeza - t.position();
        const float cerca = glm::length(aCabeza - t.forward() * glm::dot(aCabeza, t.forward()));
        EXPECT_LE(cerca, std::sqrt(2.0f) + 1e-3f);
        EXPECT_LT(t.forward().z, 0);
    });
}

TEST(ControladorDron, APatrollingDroneKeepsItsPairsWhereverItIsOnItsPath) {
    DronFixture f;
    f.punto1->setPosition({-5, 4, 20});
    f.punto2->setPosition({5, 4, 20});
    f.Colocar(f.punto2);
    while (!f.dron->puedoMoverme()) f.Frames(1);
    f.dron->cadaCuantoDisparo = 5;
    f.dron->ticksSinDisparar = 0;
    // Its own sphere, which moves with it, never stands in its line of fire.
    EXPECT_EQ(FramesConDisparo(f, 45), (std::vector<int>{6, 16, 21, 31, 36}));
}

TEST(ControladorDron, ADroneAheadBeyondItsReachHoldsItsCounterAndOneBehindTheHeadKeepsCounting) {
    struct Caso {
        float z;
        bool cuenta;
    };
    // In test mode from the start of a run the reach is drawn from 30 to 40; the quality lets the drone work up to
    // 45 behind the head.
    for (const Caso c : {Caso{41, false}, Caso{-5, true}, Caso{-44, true}}) {
        SCOPED_TRACE(c.z);
        DronFixture f;
        f.player->modoLab = true;
        f.puntos->tramosCompletados = 0;
        f.calidad->multiplicadorDistanciaEnFuncionDeCalidad = 1.5f;
        f.punto1->setPosition({0, 3.5f, c.z});
        f.Colocar();
        f.Frames(1);
        const int contador = f.dron->ticksSinDisparar;
        f.Frames(20);
        EXPECT_EQ(f.dron->ticksSinDisparar != contador, c.cuenta);
        EXPECT_EQ(f.dron->situacionDelJugador(), ControladorDron::cerca);
    }
}

TEST(ControladorDron, ADroneWithOnePointNeverMovesButBobsSpinsAndFires) {
    DronFixture f;
    f.Colocar();
    const platform::Quaternion giroInicial = f.dron->frontPart->localRotation();
    float alturaMin = 1e9f, alturaMax = -1e9f;
    for (int i = 0; i < 3 * 72; ++i) {
        f.Frames(1);
        ASSERT_EQ(f.dron->transform().position(), f.punto1->position());
        alturaMin = std::min(alturaMin, f.dron->dronMesh->localPosition().y);
        alturaMax = std::max(alturaMax, f.dron->dronMesh->localPosition().y);
    }
    EXPECT_TRUE(f.dron->unSoloPunto());
    EXPECT_TRUE(f.dron->puedoMoverme());
    EXPECT_NEAR(alturaMin, 0, 0.02f);
    EXPECT_NEAR(alturaMax, 0.3f, 0.02f);
    EXPECT_LT(std::abs(glm::dot(giroInicial, f.dron->frontPart->localRotation())), 0.999f);
    EXPECT_GT(f.Disparos(), 0);
    // The body looks at the head.
    const Vector3 aCabeza = glm::normalize(f.cabeza->position() - f.dron->dronMesh->position());
    EXPECT_GT(glm::dot(f.dron->dronMesh->forward(), aCabeza), 0.999f);
}

TEST(ControladorDron, ADroneOnAPathHoldsAtItsFirstPointThenFliesBackAndForthOneLegEveryTwoSeconds) {
    DronFixture f;
    f.Colocar(f.punto2);
    std::vector<float> x;
    for (int i = 0; i < 9 * 72; ++i) {
        f.Frames(1);
        const Vector3 p = f.dron->transform().position();
        ASSERT_FLOAT_EQ(p.y, 3.5f);
        ASSERT_FLOAT_EQ(p.z, 12);
        ASSERT_GE(p.x, 0);
        ASSERT_LE(p.x, 4.0001f);
        x.push_back(p.x);
    }
    EXPECT_FALSE(f.dron->unSoloPunto());
    const auto sale = std::find_if(x.begin(), x.end(), [](float v) { return v > 0; }) - x.begin();
    // The wait before the first leg is 0 or 1 s.
    EXPECT_LE(sale, 72 + 2);
    const auto llega = std::find_if(x.begin() + sale, x.end(), [](float v) { return v >= 3.95f; }) - x.begin();
    const auto vuelve = std::find_if(x.begin() + llega, x.end(), [](float v) { return v <= 0.05f; }) - x.begin();
    EXPECT_NEAR(static_cast<double>(llega - sale), 2 * 72, 4);
    EXPECT_NEAR(static_cast<double>(vuelve - llega), 2 * 72, 4);
}

TEST(ControladorDron, InTestModeADroneFiresInAnyStateAndStaysInPlayWhenRestored) {
    DronFixture f;
    f.player->modoLab = true;
    f.player->CambiarEstado(PlayerVR::enMenu);
    f.puntos->tramosCompletados = 0;
    f.Colocar();
    f.Seconds(1);
    EXPECT_GT(f.Disparos(), 0);
    f.dron->Explotar(kDireccionDisparo);
    f.Seconds(5.2);
    EXPECT_FALSE(f.dron->muerto);
    EXPECT_TRUE(f.dron->gameObject().activeSelf());
}

TEST(ControladorDron, ExplodingFlingsThePiecesScoresAndRestoresAfterItsWait) {
    struct Caso {
        int calidad;
        bool piezas;
        double restauraA;  // seconds after the hit
    };
    for (const Caso c : {Caso{ManagerCalidad::alta, true, 5}, Caso{ManagerCalidad::muyBaja, false, 4}}) {
        SCOPED_TRACE(ManagerCalidad::NombreCalidad(c.calidad));
        DronFixture f;
        f.calidad->calidad = c.calidad;
        f.Colocar();
        f.Frames(2);
        ControladorDron& d = *f.dron;
        std::vector<Vector3> posiciones;
        for (const auto& pieza : d.piezasDron) posiciones.push_back(pieza->transform().localPosition());
        ASSERT_GE(posiciones.size(), 5u);
        const Vector3 dondeEstaba = d.transform().position();

        d.Explotar(kDireccionDisparo);
        d.Explotar(kDireccionDisparo);  // already dead: nothing more
        EXPECT_TRUE(d.muerto);
        EXPECT_FALSE(Colision(d).enabled());
        EXPECT_EQ(d.gameObject().tag, "Untagged");
        EXPECT_FALSE(d.dronSinDestruir->activeSelf());
        EXPECT_EQ(f.puntos->dronesDestruidos, 1);
        EXPECT_EQ(f.PopUps(), c.piezas ? 1 : 0);
        EXPECT_TRUE(d.GetComponent<platform::AudioSource>()->isPlaying());
        EXPECT_EQ(d.efectoExplosion->transform().parent(), nullptr);
        EXPECT_TRUE(d.efectoExplosion->activeInHierarchy());
        EXPECT_LT(glm::distance(d.efectoExplosion->transform().position(), dondeEstaba), 1e-4f);
        EXPECT_EQ(d.dronDestruido->activeSelf(), c.piezas);
        for (const auto& pieza : d.piezasDron) {
            EXPECT_EQ(pieza->transform().parent() == nullptr, c.piezas);
            EXPECT_EQ(pieza->isKinematic, !c.piezas);
        }
        f.Frames(1);
        // Pushed along the shot's travel.
        if (c.piezas) {
            for (const auto& pieza : d.piezasDron) EXPECT_GT(pieza->velocity().z, 2);
        }

        int frames = 1;
        bool encogia = false;
        while (d.muerto && frames < 8 * 72) {
            f.Frames(1);
            ++frames;
            if (d.muerto && c.piezas && frames > 4 * 72 + 2) {
                // After the wait the pieces stop and shrink.
                encogia = true;
                for (const auto& pieza : d.piezasDron) {
                    EXPECT_TRUE(pieza->isKinematic);
                    EXPECT_LT(pieza->transform().localScale().x, 1);
                }
            }
        }
        EXPECT_NEAR(frames, c.restauraA * 72, 2);
        EXPECT_EQ(encogia, c.piezas);

        EXPECT_FALSE(d.gameObject().activeSelf());
        EXPECT_TRUE(Colision(d).enabled());
        EXPECT_EQ(d.gameObject().tag, "enemigo");
        EXPECT_TRUE(d.dronSinDestruir->activeSelf());
        EXPECT_FALSE(d.dronDestruido->activeSelf());
        EXPECT_EQ(d.efectoExplosion->transform().parent(), &d.transform());
        EXPECT_EQ(d.efectoExplosion->transform().localPosition(), Vector3(0, 0, 0));
        EXPECT_FALSE(d.efectoExplosion->activeSelf());
        EXPECT_EQ(d.ticksSinDisparar, d.cadaCuantoDisparo - 1);
        for (std::size_t i = 0; i < d.piezasDron.size(); ++i) {
            const platform::Transform& t = d.piezasDron[i]->transform();
            EXPECT_EQ(t.parent(), &d.dronDestruido->transform());
            EXPECT_TRUE(d.piezasDron[i]->isKinematic);
            EXPECT_LT(glm::distance(t.localPosition(), posiciones[i]), 1e-4f);
            EXPECT_EQ(t.localScale(), Vector3(1, 1, 1));
        }
    }
}

TEST(ControladorDron, TheRestoreEventEndsAnExplosionAtOnce) {
    for (const bool modoLab : {false, true}) {
        SCOPED_TRACE(modoLab ? "test mode" : "play");
        DronFixture f;
        f.player->modoLab = modoLab;
        f.Colocar();
        f.Frames(2);
        ControladorDron& d = *f.dron;
        d.Explotar(kDireccionDisparo);
        f.Seconds(2);
        ASSERT_TRUE(d.explotando());
        f.player->eventoRestaurar.Invoke();
        EXPECT_FALSE(d.muerto);
        EXPECT_FALSE(d.explotando());
        EXPECT_EQ(d.gameObject().activeSelf(), modoLab);
        EXPECT_TRUE(d.dronSinDestruir->activeSelf());
        for (const auto& pieza : d.piezasDron) EXPECT_EQ(pieza->transform().parent(), &d.dronDestruido->transform());
        // Nothing of the stopped sequence comes back: no shrinking, no second restore.
        for (int i = 0; i < 4 * 72; ++i) {
            f.Frames(1);
            ASSERT_EQ(d.gameObject().activeSelf(), modoLab);
            for (const auto& pieza : d.piezasDron) ASSERT_EQ(pieza->transform().localScale(), Vector3(1, 1, 1));
        }
    }
}

TEST(ControladorDron, ADroneSwitchedOffWhileDeadIsRestoredWhenSwitchedOnAndSitsOutThatPlacement) {
    DronFixture f;
    f.Colocar();
    f.Frames(2);
    ControladorDron& d = *f.dron;
    d.Explotar(kDireccionDisparo);
    f.Seconds(1);
    d.gameObject().SetActive(false);  // its segment was filled anew
    f.punto1->setPosition({-3, 4, 20});
    f.Colocar();
    EXPECT_FALSE(d.muerto);
    EXPECT_FALSE(d.gameObject().activeSelf());
    for (const auto& pieza : d.piezasDron) {
        EXPECT_EQ(pieza->transform().parent(), &d.dronDestruido->transform());
        EXPECT_TRUE(pieza->isKinematic);
    }
    f.Seconds(2);
    EXPECT_FALSE(d.gameObject().activeSelf());
    EXPECT_NE(d.transform().position(), f.punto1->position());
}

TEST(ControladorDron, AMenuDroneOnlyBobsAndSpinsAndCannotBeShot) {
    DronFixture f;
    f.puntos->tramosCompletados = 45;
    GameObject& menu = f.world.CreateGameObject("Menu");
    ControladorDron& d = DroneModel::Menu(menu, "DronMenu", {2, 3, 6}, ModuleMaterials::Create());
    const std::size_t suscritos = f.player->eventoRestaurar.size();
    float alturaMin = 1e9f, alturaMax = -1e9f;
    for (int i = 0; i < 2 * 72; ++i) {
        f.Frames(1);
        alturaMin = std::min(alturaMin, d.dronMesh->localPosition().y);
        alturaMax = std::max(alturaMax, d.dronMesh->localPosition().y);
    }
    EXPECT_GT(alturaMax - alturaMin, 0.25f);
    EXPECT_EQ(d.transform().position(), Vector3(2, 3, 6));
    EXPECT_EQ(f.Disparos(), 0);
    EXPECT_EQ(f.player->eventoRestaurar.size(), suscritos);
    EXPECT_EQ(d.GetComponentInChildren<platform::Collider>(true), nullptr);
    EXPECT_NE(d.gameObject().tag, "enemigo");
}

}  // namespace
