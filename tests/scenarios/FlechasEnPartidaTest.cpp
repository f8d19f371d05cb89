#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "flow/ControladorSinDisco.h"
#include "flow/PlayerVR.h"
#include "support/GameFixture.h"

using namespace game;

namespace {

// Runs through levels whose floor arrows lie on the player's line, hands off the controls, and reads the push
// from the summary as a player would: the speed and position it reports.
class FlechasEnPartida : public game::testing::GameFixture {
protected:
    nlohmann::json Resumen() { return nlohmann::json::parse(game->SummaryJson()); }

    // Frames until `pisando` reports an arrow under the player; false when none comes within `segundos`.
    template <class F>
    bool HastaPisar(F pisando, double segundos) {
        for (int i = 0; i < static_cast<int>(segundos * 72); ++i) {
            if (pisando()) return true;
            Frames(1);
        }
        return false;
    }

    // The motion rule's forward or sideways speed change for an arrow's value once the push has eased in, at
    // 72 Hz and full time scale (velocidadJugador units: five per unit of track per second).
    static float Avance(float valor) { return 50.0f / 72 * 110 * valor * (valor > 0 ? 3.0f : 1.2f); }
    static float Lateral(float valor) { return 50.0f / 72 * 70 * 1.3f * valor; }
};

TEST_F(FlechasEnPartida, ASpeedArrowUnderTheRunnersLineChangesTheSpeedTheSummaryReports) {
    // Level 14 brings the speed arrows, laid along the corridor's middle where a hands-off run goes.
    LaunchRun(14);
    float antes = 0;
    ASSERT_TRUE(HastaPisar(
        [&] {
            if (player().pisandoFlechasVelocidad == 0) antes = static_cast<float>(Resumen()["speed"]);
            return player().pisandoFlechasVelocidad != 0;
        },
        220));
    const float valor = player().pisandoFlechasVelocidad;
    const float z0 = Resumen()["position"][2];
    // The push eases in over the frames stood on the pad (the first arrow of the run: none eased in before).
    int n = 0;
    while (n < 18 && player().pisandoFlechasVelocidad == valor) {
        Frames(1);
        ++n;
    }
    if (player().pisandoFlechasVelocidad != valor) --n;  // the last frame was off the pad
    ASSERT_GE(n, 6) << "a pad is 1.8 deep";
    const nlohmann::json s = Resumen();
    const float despues = s["speed"];
    const float esperado =
        std::max(2.0f, antes + Avance(valor) * (1 - std::pow(1 - 10.0f / 72, static_cast<float>(n))));
    EXPECT_NEAR(despues, esperado, 0.12f * std::fabs(Avance(valor))) << "before " << antes << ", value " << valor;
    EXPECT_GT(static_cast<float>(s["position"][2]), z0);
}

TEST_F(FlechasEnPartida, ASideArrowPushesTheRunnerAcrossAsTheSummarySays) {
    // Level 9 brings the sideways arrows; both of its designs have a pad across x = -3.5.
    LaunchRun(9);
    Hold("Horizontal", -1);
    while (player().transform().position().x > -3.5f) Frames(1);
    Hold("Horizontal", 0);
    ASSERT_TRUE(HastaPisar([&] { return player().pisandoFlechasLaterales != 0; }, 220));
    const float valor = player().pisandoFlechasLaterales;
    const float x0 = Resumen()["position"][0];
    Frames(10);
    const nlohmann::json s = Resumen();
    const float x1 = s["position"][0];
    // Pushed the arrow's way, at the rule's sideways speed once eased in (1 - 0.86^10 of it after 10 frames).
    EXPECT_GT((x1 - x0) * valor, 0.0f) << "from " << x0 << " to " << x1;
    EXPECT_NEAR(player().velocidadJugador.x, Lateral(valor) * (1 - std::pow(1 - 10.0f / 72, 10.0f)),
                0.1f * std::fabs(Lateral(valor)));
}

}  // namespace
