/*
 * Checks an end segment of the track: which pieces each segment state shows, and how its
 * celebrating robots are put back and hidden. Every test builds its own EndSegment. Those about
 * the robots start the celebration first, then ask for a delayed or an immediate reset and watch
 * robot visibility, pose and the handle corEsperaReiniciarRobots, which is set while a delayed
 * reset is pending.
 */
#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "track/EndSegmentFixture.h"

using namespace game;
using game::testing::EndSegment;
using platform::Vector3;

namespace {

TEST(TramosInicialFinal, EachStateSwitchesItsPiecesAndLeavesTheRobotsToTheirReset) {
    EndSegment s;
    struct Step {
        int estado;  // -1: the first frame
        bool pared, robots, volumen;
        int estadoTramo;
    };
    // The rows run in order on one segment, so each starts from what the row before left. That is
    // why the robots are still shown on going back to inicial: a state change shows them but does
    // not hide them. The last row passes 7, which must end up as inicial.
    const Step steps[] = {
        {-1, true, false, false, TramosInicialFinal::inicial},
        {TramosInicialFinal::final, false, true, true, TramosInicialFinal::final},
        {TramosInicialFinal::inicial, true, true, false, TramosInicialFinal::inicial},
        {TramosInicialFinal::final, false, true, true, TramosInicialFinal::final},
        {7, true, true, false, TramosInicialFinal::inicial},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.estado);
        if (step.estado >= 0) {
            // Switched off first so that the check below proves that the state change turns the
            // menu on again.
            s.tramo->menu->SetActive(false);
            s.tramo->CambiarEstadoTramo(step.estado);
        }
        EXPECT_EQ(s.tramo->paredAtras->activeSelf(), step.pared);
        EXPECT_TRUE(s.tramo->menu->activeSelf());
        EXPECT_EQ(s.robotsShown(), step.robots);
        EXPECT_EQ(s.tramo->colliderNielCompletado->activeSelf(), step.volumen);
        EXPECT_EQ(s.tramo->estadoTramo, step.estadoTramo);
    }
}

TEST(TramosInicialFinal, TheDelayedResetRestoresTheRobotsAfter4SecondsOfGameTimeAndHidesThemAFrameLater) {
    for (float timeScale : {1.0f, 0.5f}) {
        SCOPED_TRACE(timeScale);
        EndSegment s;
        s.Celebrate();
        s.player->CambiarEstado(PlayerVR::jugando);
        platform::Time::setTimeScale(timeScale);
        s.tramo->ReiniciarRobots();
        ASSERT_TRUE(s.tramo->corEsperaReiniciarRobots);
        int restoredAt = 0, hiddenAt = 0;
        // Frames count from 1, so 0 can mean "not yet". If the robots never hide, the cap ends the
        // loop with hiddenAt at 0, which cannot equal restoredAt + 1.
        for (int frame = 1; frame <= 1000 && !hiddenAt; ++frame) {
            s.Frames(1);
            if (!restoredAt && !s.robot(0).activo) {
                restoredAt = frame;
                EXPECT_TRUE(s.robotsShown());
                EXPECT_EQ(s.robot(0).tRobot->localPosition(), Vector3(0, 2.3f, 0));
            }
            if (!s.robotsShown()) hiddenAt = frame;
        }
        // Game seconds: the first frame that reaches the 4-second mark, give or take float rounding.
        const double restoredGameTime = restoredAt * EndSegment::kFrame * timeScale;
        EXPECT_GE(restoredGameTime, 4 - 1e-6);
        EXPECT_LE(restoredGameTime, 4 + EndSegment::kFrame * timeScale + 1e-6);
        EXPECT_EQ(hiddenAt, restoredAt + 1);
        EXPECT_FALSE(s.tramo->corEsperaReiniciarRobots);
        for (auto& robot : s.tramo->controladoresRobots) EXPECT_FALSE(robot->celebrando);
        // The scale is set through a static call and not on the fixture, so it is put back by
        // hand.
        platform::Time::setTimeScale(1);
    }
}

TEST(TramosInicialFinal, ADeathWithin4SecondsOfTheNextRunResetsTheRobotsAtOnceAndALaterOneFindsThemHidden) {
    for (double secondsIntoRun : {2.0, 5.0}) {
        SCOPED_TRACE(secondsIntoRun);
        EndSegment s;
        s.Celebrate();
        s.player->CambiarEstado(PlayerVR::jugando);
        s.tramo->ReiniciarRobots();
        s.Seconds(secondsIntoRun);
        // At 2 s the 4-second wait is still pending; at 5 s it has already run. Both must end in
        // the same state after the immediate reset.
        EXPECT_EQ(s.robotsShown(), secondsIntoRun < 4);
        s.tramo->ReiniciarRobotsYa();
        EXPECT_FALSE(s.robotsShown());
        EXPECT_FALSE(s.tramo->corEsperaReiniciarRobots);
        EXPECT_FALSE(s.robot(0).celebrando);
        EXPECT_EQ(s.robot(0).tRobot->localPosition(), Vector3(0, 2.3f, 0));
        s.Seconds(4);  // the stopped reset does not come back
        EXPECT_FALSE(s.robotsShown());
    }
}

TEST(TramosInicialFinal, WithoutAPendingResetTheImmediateOneOnlyHidesTheRobots) {
    EndSegment s;
    s.Celebrate();
    const Vector3 body = s.robot(0).tRobot->localPosition();
    s.tramo->ReiniciarRobotsYa();
    EXPECT_FALSE(s.robotsShown());
    // Restoring belongs to the pending wait. Without one, the robots are hidden in
    // mid-celebration, pose and flag untouched.
    EXPECT_TRUE(s.robot(0).celebrando);
    EXPECT_EQ(s.robot(0).tRobot->localPosition(), body);

    // With the robots hidden neither reset does anything.
    s.tramo->ReiniciarRobots();
    EXPECT_FALSE(s.tramo->corEsperaReiniciarRobots);
    s.tramo->ReiniciarRobotsYa();
    EXPECT_TRUE(s.robot(0).celebrando);
}

TEST(TramosInicialFinal, ASecondStartDuringTheWaitKeepsTheFirstDeadline) {
    EndSegment s;
    s.Celebrate();
    s.player->CambiarEstado(PlayerVR::jugando);
    s.tramo->ReiniciarRobots();
    const platform::SequenceHandle first = s.tramo->corEsperaReiniciarRobots;
    s.Seconds(2);
    s.tramo->ReiniciarRobots();
    EXPECT_EQ(s.tramo->corEsperaReiniciarRobots, first);
    // 4.1 s after the first request. A wait restarted at 2 s would last until 6 s and the robots
    // would still be shown here.
    s.Seconds(2.1);
    EXPECT_FALSE(s.robotsShown());
}

}  // namespace
