#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/RunOptions.h"
#include "flow/PlayerVR.h"
#include "mechanisms/sorteraPulsadorQueMeAbre.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "support/GameFixture.h"
#include "weapons/CrossbowShoot.h"

using namespace game;

namespace {

// The autopilot on level 16, where switch doors come among everything else: the first switch door ahead is watched
// from before it is within the blaster's reach.
class PuertasEnPartida : public game::testing::GameFixture {
protected:
    void SetUp() override {
        obstaclesKill = true;
        RunOptions o;
        o.level = 16;
        o.autopilot = true;
        o.seed = 2;
        Launch(o);
    }

    // The nearest switch door ahead of the player and still out of the blaster's reach, after up to `segundos` of play.
    sorteraPulsadorQueMeAbre* HastaVerPuerta(double segundos) {
        for (int i = 0; i < static_cast<int>(segundos * 72); ++i) {
            Frames(1);
            if (player().estadoActual != PlayerVR::jugando) continue;
            const float z = player().transform().position().z;
            for (auto* puerta : game->world().FindObjectsOfType<sorteraPulsadorQueMeAbre>()) {
                const float d = puerta->transform().position().z - z;
                if (d > 70 && d < 90) return puerta;
            }
        }
        return nullptr;
    }
    nlohmann::json Resumen() { return nlohmann::json::parse(game->SummaryJson()); }
};

TEST_F(PuertasEnPartida, ShootingTheRedSwitchesOpensTheWay) {
    sorteraPulsadorQueMeAbre* puerta = HastaVerPuerta(120);
    ASSERT_NE(puerta, nullptr);
    ASSERT_FALSE(puerta->todoVerde()) << "a restore leaves one or two switches red";
    const float zPuerta = puerta->transform().position().z;
    while (player().estadoActual == PlayerVR::jugando && player().transform().position().z < zPuerta + 2) Frames(1);
    EXPECT_EQ(player().estadoActual, PlayerVR::jugando) << Resumen()["deathsBy"].dump();
    EXPECT_TRUE(puerta->todoVerde());
    const auto s = Resumen();
    EXPECT_GE(s["switches"].get<int>(), 1);
    EXPECT_GE(s["doors"].value("switch", 0), 1);
}

TEST_F(PuertasEnPartida, LeftRedTheDoorStaysShutAndTheRunEndsAgainstIt) {
    sorteraPulsadorQueMeAbre* puerta = HastaVerPuerta(120);
    ASSERT_NE(puerta, nullptr);
    // No blaster from here on: the switches are left as the restore drew them.
    player().arma->setEnabled(false);
    for (int i = 0; i < 72 * 60 && player().estadoActual == PlayerVR::jugando; ++i) Frames(1);
    const auto s = Resumen();
    EXPECT_EQ(s["deaths"].get<int>(), 1);
    EXPECT_EQ(s["deathsBy"].value("door", 0), 1) << s["deathsBy"].dump();
    EXPECT_FALSE(puerta->puertaAbierta);
    EXPECT_EQ(s["switches"].get<int>(), 0);
}

}  // namespace
