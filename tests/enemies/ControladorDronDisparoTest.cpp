#include <gtest/gtest.h>

#include <string>

#include "content/CapasDelJuego.h"
#include "content/DroneModel.h"
#include "content/EnemyShotModel.h"
#include "enemies/ControladorDisparoDron.h"
#include "flow/PlayerVR.h"
#include "platform/core/PrefabPool.h"
#include "platform/core/Quaternions.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TrailRenderer.h"

using namespace game;
using platform::GameObject;
using platform::Vector3;

namespace {

constexpr double kFrame = 1.0 / 72;

// A drone's shot fired along +z from the origin at something 3 units ahead, 1 deep.
struct Tiro {
    explicit Tiro(const std::string& etiqueta, const char* capa, bool modoLab = false,
                  PlayerVR::estadosDelJuego estado = PlayerVR::jugando) {
        CapasDelJuego::Configurar();
        player = &world.CreateGameObject("Player").AddComponent<PlayerVR>();
        player->setEnabled(false);
        player->cabeza = &player->transform();
        player->modoLab = modoLab;
        player->CambiarEstado(estado);
        GameObject& cosa = world.CreateGameObject("Cosa");
        cosa.tag = etiqueta;
        cosa.layer = platform::Layers::NameToLayer(capa);
        cosa.transform().setPosition({0, 0, 3});
        cosa.AddComponent<platform::BoxCollider>().size = {4, 4, 1};
        plantilla = &EnemyShotModel::Build("DisparoDron", DroneModel::kColorDisparo, DroneModel::kVelocidadDisparo);
        GameObject& go = platform::PrefabPool::Current().Spawn(*plantilla, {0, 0, 0}, platform::Quaternions::Identity());
        disparo = go.GetComponent<ControladorDisparoDron>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kFrame);
    }
    int EnJuego() const { return platform::PrefabPool::Current().InUse(*plantilla); }

    platform::World world;
    PlayerVR* player = nullptr;
    GameObject* plantilla = nullptr;
    ControladorDisparoDron* disparo = nullptr;
};

TEST(ControladorDisparoDron, AShotPassesEnemiesAndThePlayersVolumeAndStopsAtAnythingElse) {
    struct Caso {
        const char* etiqueta;
        const char* capa;
        bool pasa;
        bool visible;  // once stopped; a hidden one harms nothing more
    };
    const Caso casos[] = {
        {"enemigo", "Default", true, true},
        {"salvador", "Default", true, true},
        {"Player", "Player", false, true},
        {"Untagged", "Default", false, false},
        {"parteObstaculo", "Default", false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.etiqueta);
        Tiro t(c.etiqueta, c.capa);
        t.Frames(36);  // half a second: 7 units at 14 per second
        ControladorDisparoDron& d = *t.disparo;
        EXPECT_EQ(d.explotado(), !c.pasa);
        EXPECT_EQ(d.m_renderer->enabled(), c.visible);
        EXPECT_EQ(d.GetComponent<platform::Collider>()->enabled(), c.visible);
        if (c.pasa) {
            EXPECT_GT(d.transform().position().z, 5);
            EXPECT_FALSE(d.explosion->activeSelf());
            continue;
        }
        // Stopped at the face it met, its burst playing and its trail gone.
        EXPECT_LT(d.transform().position().z, 2.6f);
        EXPECT_TRUE(d.explosion->activeSelf());
        EXPECT_FALSE(d.m_TrailRenderer->enabled());
        EXPECT_TRUE(d.m_rigidbody->isKinematic);
        const float z = d.transform().position().z;
        t.Frames(72);
        EXPECT_EQ(d.transform().position().z, z);
        EXPECT_EQ(t.EnJuego(), 1);
        // Removed 2 s after the hit.
        t.Frames(72);
        EXPECT_EQ(t.EnJuego(), 0);
    }
}

TEST(ControladorDisparoDron, ShotsVanishInTheMenuOutsideTestMode) {
    for (const bool modoLab : {false, true}) {
        SCOPED_TRACE(modoLab ? "test mode" : "play");
        Tiro t("Untagged", "Default", modoLab, PlayerVR::enMenu);
        t.Frames(1);
        EXPECT_EQ(t.EnJuego(), modoLab ? 1 : 0);
    }
}

TEST(ControladorDisparoDron, AMissTheRunningPlayerHasLeftFarBehindGoesBackToThePool) {
    Tiro t("Untagged", "Default");
    t.disparo->transform().setRotation(platform::Quaternions::Euler(0, 180, 0));
    t.Frames(4 * 72);  // 56 units behind the head
    EXPECT_EQ(t.EnJuego(), 1);
    EXPECT_FALSE(t.disparo->explotado());
    t.Frames(72);
    EXPECT_EQ(t.EnJuego(), 0);
}

TEST(ControladorDisparoDron, AReusedShotFliesAgainFromScratch) {
    Tiro t("Untagged", "Default");
    t.Frames(3 * 72);
    ASSERT_EQ(t.EnJuego(), 0);
    GameObject& otra = platform::PrefabPool::Current().Spawn(*t.plantilla, {0, 0, -2}, platform::Quaternions::Identity());
    ASSERT_EQ(otra.GetComponent<ControladorDisparoDron>(), t.disparo);
    EXPECT_FALSE(t.disparo->explotado());
    EXPECT_TRUE(t.disparo->m_renderer->enabled());
    EXPECT_TRUE(t.disparo->GetComponent<platform::Collider>()->enabled());
    EXPECT_TRUE(t.disparo->m_TrailRenderer->enabled());
    EXPECT_FALSE(t.disparo->explosion->activeSelf());
    t.Frames(10);
    EXPECT_GT(t.disparo->transform().position().z, -2);
}

}  // namespace
