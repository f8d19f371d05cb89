/*
 * Tests the dark ring that narrows the view for comfort, first as a formula and then in a running
 * game. FuerzaObjetivo turns sideways speed and time scale into a target strength; in the game the
 * component moves its strength and shows it as the ring's alpha. The game test steers, slows time
 * and pauses in turn, and lets the ring clear between these steps.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "flow/ConfortVR.h"
#include "flow/PlayerVR.h"
#include "flow/VinetaConfort.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "support/GameFixture.h"

using namespace game;
using game::testing::GameFixture;

namespace {

TEST(VinetaConfortFuerza, SidewaysSpeedAndSlowMotionEachDarkenTheEdgesAndTheStrongerWins) {
    // The rows fit two ramps. Speed counts from 1.5 to 6 in either direction: (3.75 - 1.5) / 4.5 =
    // 0.5. Time scale counts from 1 down to 0.4: (1 - 0.7) / 0.6 = 0.5. The larger one is taken,
    // not the sum, so 3.75 at 0.85 stays 0.5. A scale of 0 is a pause and gives 0.
    const struct {
        float velocidad, escala, fuerza;
    } casos[] = {{0, 1, 0},      {1.5f, 1, 0},  {3.75f, 1, 0.5f}, {6, 1, 1},          {-6, 1, 1},   {12, 1, 1},
                 {0, 0.7f, 0.5f}, {0, 0.4f, 1}, {0, 0, 0},        {3.75f, 0.85f, 0.5f}, {6, 0.7f, 1}, {0, 1.2f, 0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(::testing::Message() << c.velocidad << " m/s at time scale " << c.escala);
        EXPECT_NEAR(VinetaConfort::FuerzaObjetivo(c.velocidad, c.escala), c.fuerza, 1e-5f);
    }
}

class Vineta : public GameFixture {
protected:
    VinetaConfort& vineta() { return *player().world().FindObjectOfType<VinetaConfort>(); }
    platform::MeshRenderer& anillo() { return *vineta().anillo; }
    float Alfa() { return anillo().sharedMaterial()->color().a; }
    // Steers hard from side to side, so the rig never rests against a wall.
    float Zigzag(int veces) {
        float mayor = 0;
        for (int i = 0; i < veces; ++i) {
            Hold("Horizontal", i % 2 == 0 ? 1.0f : -1.0f);
            for (int f = 0; f < 20; ++f) {
                Frames(1);
                // Keeps the peak, because sideways speed passes through zero whenever the
                // direction turns.
                mayor = std::max(mayor, vineta().fuerza);
            }
        }
        Hold("Horizontal", 0);
        return mayor;
    }
};

TEST_F(Vineta, OffItStaysClearOnItGrowsWithSidewaysSpeedAndSlowMotionAndFadesBack) {
    LaunchRun(1);
    Seconds(2);  // past the start-up ramp
    ASSERT_EQ(player().estadoActual, PlayerVR::jugando);
    EXPECT_EQ(Zigzag(4), 0) << "off by default";
    EXPECT_FALSE(anillo().enabled());

    ConfortVR::instance->CambiarVineta(true);
    const float lateral = Zigzag(4);
    EXPECT_GT(lateral, 0.7f);
    EXPECT_TRUE(anillo().enabled());
    EXPECT_FLOAT_EQ(Alfa(), vineta().fuerza) << "the ring's alpha is the strength";
    Seconds(2);
    EXPECT_EQ(vineta().fuerza, 0) << "straight ahead it clears";
    // At zero strength the renderer is switched off, not just drawn with an alpha of 0.
    EXPECT_FALSE(anillo().enabled());

    Hold("Vertical", -1);
    float lenta = 0;
    for (int f = 0; f < 70; ++f) {
        Frames(1);
        lenta = std::max(lenta, vineta().fuerza);
    }
    ASSERT_LT(platform::Time::timeScale(), 0.6f);
    EXPECT_GT(lenta, 0.6f);
    Hold("Vertical", 0);
    Seconds(2);
    EXPECT_GT(platform::Time::timeScale(), 0.98f);
    EXPECT_EQ(vineta().fuerza, 0);

    Hold("Vertical", -1);
    Frames(40);
    // The ring must be visibly dark before the pause, or its clearing could not be seen.
    ASSERT_GT(vineta().fuerza, 0.3f);
    // The axis stays held and the clock stops, so the strength has to fall on time that a pause
    // does not stop.
    player().ActivarDesactivarPause();
    Seconds(2);
    EXPECT_EQ(vineta().fuerza, 0) << "a pause stops the clock but is no slow motion";
}

}  // namespace
