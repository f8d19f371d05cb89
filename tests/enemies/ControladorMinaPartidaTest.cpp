/*
 * Runs level sixteen without firing until one mine has chased and one, not necessarily the same,
 * has died, within 6480 frames.
 */
#include <gtest/gtest.h>

#include "enemies/ControladorMina.h"
#include "support/GameFixture.h"

using namespace game;
using game::testing::GameFixture;

namespace {

class MinasEnPartida : public GameFixture {};

TEST_F(MinasEnPartida, OnLevelSixteenPlacedMinesWakeChaseAndBlowUpOnAPlayerWhoDoesNotShoot) {
    LaunchRun(16);
    ASSERT_EQ(player().estadoActual, PlayerVR::jugando);
    bool persiguio = false, exploto = false;
    for (int frame = 0; frame < 72 * 90 && !(persiguio && exploto); ++frame) {
        Frames(1);
        for (ControladorMina* m : game->world().FindObjectsOfType<ControladorMina>()) {
            // Both flags latch because exploding clears a mine's target and about two seconds
            // later its restore clears muerto.
            persiguio = persiguio || m->conObjetivo();
            exploto = exploto || m->muerto;
        }
    }
    EXPECT_TRUE(persiguio);
    EXPECT_TRUE(exploto);
}

}  // namespace
