/*
 * Runs the whole game and checks how the movement controller sets forward speed, slow motion, the
 * sideways limit, the push of floor arrows and the starting ramp. Each test launches a run, feeds
 * input or writes the player's fields directly, steps frames or seconds, then reads the
 * controller, the player or the global time scale.
 */
#include <gtest/gtest.h>

#include "flow/ControladorSinDisco.h"
#include "flow/PlayerVR.h"
#include "support/GameFixture.h"

using namespace game;
using game::testing::GameFixture;
using platform::Time;

namespace {

class Motion : public GameFixture {
protected:
    ControladorSinDisco& motion() { return *player().controladorMovimiento; }
};

TEST_F(Motion, BaseSpeedDependsOnTheLevelAndGrowsHalfAUnitPerSecondUpTo90) {
    const std::pair<int, float> cases[] = {{1, 20}, {2, 30}, {3, 40}, {4, 45}, {30, 45}};
    for (auto [level, speed] : cases) {
        SCOPED_TRACE(level);
        LaunchRun(level);
        EXPECT_EQ(motion().velocidadInicial, speed);
        // Two steps of 0.5 fit into 2.5 seconds, hence the expected gain of 1.
        Seconds(2.5);  // a step needs more than one second since the last one
        EXPECT_EQ(motion().velocidadActual, speed + 1.0f);
    }
    // Half a unit under the cap, so the steps of the next 5 seconds would overshoot 90 without it.
    motion().velocidadActual = 89.5f;
    Seconds(5);
    EXPECT_EQ(motion().velocidadActual, 90);
}

TEST_F(Motion, WithoutMovementTheForwardSpeedRestsOnTheFloorOf2) {
    LaunchRun(1);
    player().sinMovimiento = true;
    motion().PonerVelocidadInicialSegunNivel(1);
    EXPECT_EQ(motion().velocidadActual, 0);
    Seconds(2);
    // The floor applies to the player's velocity only; the controller's own speed stays at 0.
    EXPECT_FLOAT_EQ(player().velocidadJugador.z, 2);
    EXPECT_EQ(motion().velocidadActual, 0);
}

TEST_F(Motion, PullingBackGivesAbout80FramesOfSlowMotionThenNormalSpeed) {
    LaunchRun(4);
    Seconds(1);
    Hold("Vertical", -1);
    float lowest = 1;
    for (int i = 0; i < 80; ++i) {
        Frames(1);
        lowest = std::min(lowest, Time::timeScale());
    }
    EXPECT_EQ(motion().ticksConTiempoLento, 80);
    EXPECT_LT(lowest, 0.45f);
    EXPECT_NEAR(Time::timeScale(), 0.4f, 0.02f);
    Frames(12);  // the target climbs 0.05 a frame back to 1
    // The climb from 0.4 to 1 takes 12 steps of 0.05; these further frames let the real time
    // scale, which trails its target, catch up.
    Frames(40);
    EXPECT_GT(Time::timeScale(), 0.98f);
    EXPECT_EQ(player().estadoActual, PlayerVR::jugando);
    Hold("Vertical", 0);
    Frames(1);
    EXPECT_EQ(motion().ticksConTiempoLento, 0);
}

TEST_F(Motion, AShotInSlowMotionLiftsTheTargetBackTo1) {
    LaunchRun(4);
    Hold("Vertical", -1);
    Frames(30);
    player().velocidadExtraPorDisparo = 20;
    Frames(40);
    EXPECT_GT(Time::timeScale(), 0.95f);
    // The count is back at 0 although the stick is still held back.
    EXPECT_EQ(motion().ticksConTiempoLento, 0);
}

TEST_F(Motion, TheRigStopsSidewaysInsteadOfCrossingXEqual8) {
    LaunchRun(4);
    Seconds(2);
    auto p = player().transform().position();
    // Starting 0.1 from the edge, a second of full push would carry the rig across if nothing
    // stopped it.
    player().transform().setPosition({7.9f, p.y, p.z});
    Hold("Horizontal", 1);
    Seconds(1);
    EXPECT_LE(player().transform().position().x, 8.0f);
    EXPECT_GT(player().transform().position().x, 7.85f);
    Hold("Horizontal", -1);
    Frames(5);
    EXPECT_LT(player().transform().position().x, 7.9f);
}

TEST_F(Motion, AnArrowKeepsPushingFor40FramesAfterItWasLastStoodOn) {
    LaunchRun(4);
    Frames(1);
    player().pisandoFlechasLaterales = 1;
    player().ticksSinPisarFlechasLaterales = 0;
    Frames(40);
    EXPECT_EQ(player().pisandoFlechasLaterales, 1);
    EXPECT_GT(motion().accionFlechasLaterales, 0.9f);
    // The 41st frame clears the arrow, and from then on the push fades instead of dropping at
    // once.
    Frames(1);
    EXPECT_EQ(player().pisandoFlechasLaterales, 0);
    float before = motion().accionFlechasLaterales;
    Frames(1);
    EXPECT_LT(motion().accionFlechasLaterales, before);
}

TEST_F(Motion, TheStartUpRampTakesAboutOneAndAHalfGameSeconds) {
    LaunchRun(1);
    Seconds(0.7);
    // 0.49 after 0.7 s is 0.7 per second on a steady ramp, so 1 is reached at about 1.43 s. The
    // exact 1 checked at 1.5 s shows that it stops there.
    EXPECT_NEAR(motion().lerpInicial, 0.49f, 0.02f);
    Seconds(0.8);
    EXPECT_EQ(motion().lerpInicial, 1);
}

}  // namespace
