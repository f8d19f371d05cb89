#include <gtest/gtest.h>

#include <iostream>
#include <nlohmann/json.hpp>

#include "app/Autopilot.h"
#include "app/CommandLine.h"
#include "score/Puntos.h"
#include "support/GameFixture.h"
#include "track/Obstaculo.h"

using namespace game;

namespace {

TEST(AutopilotOption, TheCommandLineTurnsItOn) {
    const char* argv[] = {"vrrunner", "--headless", "--autopilot", "--level", "5"};
    RunOptions o;
    int code = 0;
    std::string message;
    ASSERT_EQ(CommandLine::Parse(5, argv, o, code, message), CommandLine::Result::Run) << message;
    EXPECT_TRUE(o.autopilot);
    EXPECT_EQ(o.level, 5);
}

struct Caso {
    int nivel;
    std::vector<const char*> tipos;  // kinds the level offers, each of which the run must meet
};

class AutopilotRun : public game::testing::GameFixture, public ::testing::WithParamInterface<Caso> {};

TEST_P(AutopilotRun, ItPlaysTheSelectedLevelToItsEndThroughEveryTimeArch) {
    const Caso& c = GetParam();
    obstaclesKill = true;
    RunOptions o;
    o.level = c.nivel;
    o.autopilot = true;
    o.seed = 2;
    Launch(o);
    Frames(2);
    ASSERT_EQ(player().estadoActual, PlayerVR::jugando);
    int arcos = 0;
    float cuentaAtras = player().segundosParaCheckPoint;
    for (long long f = 0; f < 72LL * 200 && player().estadoActual == PlayerVR::jugando; ++f) {
        Frames(1);
        if (player().segundosParaCheckPoint > cuentaAtras + 1) ++arcos;
        cuentaAtras = player().segundosParaCheckPoint;
    }
    const auto summary = nlohmann::json::parse(game->SummaryJson());
    std::cout << "level " << c.nivel << ": " << arcos << " time arches, end z " << summary["position"][2]
              << ", modules " << summary["modules"].dump() << '\n';
    EXPECT_EQ(game->deaths(), 0);
    EXPECT_EQ(game->completions(), 1);
    // A time arch in every sixth segment from the ring's sixth fill on, all the way to the end segment.
    const double z = summary["position"][2].get<double>();
    EXPECT_GE(arcos, static_cast<int>(z / 120) - 1);
    EXPECT_GT(arcos, 15);
    for (const char* tipo : c.tipos) EXPECT_GT(summary["modules"].value(tipo, 0), 0) << tipo;
    // One run only: after the celebration the game waits in the menu.
    Seconds(25);
    EXPECT_EQ(player().estadoActual, PlayerVR::enMenu);
    EXPECT_EQ(Puntos::instance->partidasTerminadas, 1);
    EXPECT_EQ(game->world().Get<Autopilot>()->fase(), Autopilot::Fase::terminado);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, AutopilotRun,
    ::testing::Values(
        Caso{1, {"Basico", "Dianas"}},
        Caso{5, {"Basico", "Dianas", "GusanosBolasSimple", "Martillos", "PuertasPulsaSuelo", "PuertasPulsaTrampa"}},
        Caso{16,
             {"Basico", "Dianas", "GusanosBolasSimple", "Martillos", "PuertasPulsaSuelo", "PuertasDianas", "Laser",
              "FlechasLaterales", "GusanosCuadrosSimple", "SinGravedad", "GusanosBolasCabeza", "FlechasVelocidad",
              "OjoGigante"}}),
    [](const ::testing::TestParamInfo<Caso>& info) { return "Level" + std::to_string(info.param.nivel); });

}  // namespace
