#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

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
// from before it is within the blaster's reach. The player is immortal except where a test says, so that what
// else the level throws at it cannot end the run before the door.
class PuertasEnPartida : public game::testing::GameFixture {
protected:
    void SetUp() override {
        RunOptions o;
        o.level = 16;
        o.autopilot = true;
        o.seed = 1;
        o.eventsFile = (std::filesystem::path(::testing::TempDir()) /
                        ("puertas-" + std::to_string(::getpid()) + "-" +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".jsonl"))
                           .string();
        std::filesystem::remove(o.eventsFile);
        eventos = o.eventsFile;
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
    // The events log's lines of one type so far.
    std::vector<nlohmann::json> Eventos(const std::string& tipo) const {
        std::vector<nlohmann::json> out;
        std::ifstream in(eventos);
        for (std::string linea; std::getline(in, linea);)
            if (auto e = nlohmann::json::parse(linea, nullptr, false); !e.is_discarded() && e.value("type", "") == tipo)
                out.push_back(e);
        return out;
    }
    std::string eventos;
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
    // The log tells the same: the red switches turned green, then the door opened.
    const auto verdes = Eventos("switch");
    ASSERT_FALSE(verdes.empty());
    EXPECT_TRUE(verdes.back()["green"].get<bool>());
    const auto puertas = Eventos("door");
    EXPECT_TRUE(std::any_of(puertas.begin(), puertas.end(), [&](const nlohmann::json& p) {
        return p["kind"] == "switch" && p["frame"].get<long long>() >= verdes.back()["frame"].get<long long>();
    }));
}

TEST_F(PuertasEnPartida, LeftRedTheDoorStaysShutAndTheRunEndsAgainstIt) {
    sorteraPulsadorQueMeAbre* puerta = HastaVerPuerta(120);
    ASSERT_NE(puerta, nullptr);
    // No blaster from here on: the switches are left as the restore drew them.
    player().arma->setEnabled(false);
    const float zPuerta = puerta->transform().position().z;
    for (int i = 0; i < 72 * 60 && player().transform().position().z < zPuerta - 3; ++i) Frames(1);
    // Mortal for the last few units, where only the door stands in the way.
    player().inmortal = false;
    for (int i = 0; i < 72 * 60 && player().estadoActual == PlayerVR::jugando; ++i) Frames(1);
    const auto s = Resumen();
    EXPECT_EQ(s["deaths"].get<int>(), 1);
    // Against the shut door's leaves, or the wall beside them that it leaves no way round.
    const auto muertes = Eventos("death");
    ASSERT_EQ(muertes.size(), 1u);
    EXPECT_EQ(muertes[0].value("design", ""), "PuertaInterruptores") << muertes[0].dump();
    EXPECT_TRUE(muertes[0]["cause"] == "door" || muertes[0]["cause"] == "obstacle") << muertes[0].dump();
    EXPECT_FALSE(puerta->puertaAbierta);
    EXPECT_EQ(s["switches"].get<int>(), 0);
}

}  // namespace
