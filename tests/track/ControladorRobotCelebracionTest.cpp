/*
 * Steps a small world frame by frame to check the robots' walk to their targets, the celebration
 * on arrival, the reset and a second run. Each test builds its own EndSegment; the walk needs both
 * the segment in its final state and the player in finDeNivel. Starting distances are read between
 * those two steps, because the robots move from the first frame after the completion.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/anim/Animator.h"
#include "platform/core/Transform.h"
#include "track/EndSegmentFixture.h"

using namespace game;
using game::testing::EndSegment;
using platform::Vector3;

namespace {

std::string_view State(const ControladorRobotCelebracion& robot) {
    return robot.m_Animator->GetCurrentAnimatorStateInfo().name;
}

float Distance(const ControladorRobotCelebracion& robot) {
    return glm::length(robot.targetPosition->position() - robot.tRobot->position());
}

TEST(ControladorRobotCelebracion, EveryEnablePassesTheStylesToTheAnimator) {
    EndSegment s;
    for (int round = 0; round < 2; ++round) {
        s.tramo->CambiarEstadoTramo(TramosInicialFinal::final);
        for (auto& robot : s.tramo->controladoresRobots) {
            EXPECT_EQ(robot->m_Animator->GetInteger("tipoCaminar"), robot->tipoCaminar);
            EXPECT_EQ(robot->m_Animator->GetInteger("tipoCelebracion"), robot->tipoCelebracion);
        }
        // Hiding the robots makes the next round's CambiarEstadoTramo enable them afresh; without
        // it the second round would only see values left from the first.
        s.tramo->robots->SetActive(false);
    }
}

TEST(ControladorRobotCelebracion, WalksAt3UnitsASecondAtBodyHeightFacingThePlayerThenCelebrates) {
    EndSegment s;
    s.tramo->CambiarEstadoTramo(TramosInicialFinal::final);
    s.Frames(5);
    ControladorRobotCelebracion& robot = s.robot(0);
    EXPECT_FALSE(robot.activo);  // nothing moves before the level is completed
    const float start = Distance(robot);
    ASSERT_GT(start, 1);

    s.CompleteLevel();
    s.Frames(1);
    EXPECT_TRUE(robot.activo);
    // One frame of 0.02 s at 3 units a second shortens the distance by 0.06.
    EXPECT_NEAR(Distance(robot), start - 3 * EndSegment::kFrame, 1e-4);
    EXPECT_NEAR(robot.tRobot->position().y, 2.3f, 1e-5);
    const Vector3 toHead = s.player->cabeza->position() - robot.tRobot->position();
    const Vector3 forward = robot.tRobot->forward();
    EXPECT_NEAR(forward.y, 0, 1e-5);
    // Both vectors are level, so a dot product of 1 means the same yaw; the head's height must not
    // tilt the robot.
    EXPECT_NEAR(glm::dot(glm::normalize(Vector3(toHead.x, 0, toHead.z)), forward), 1, 1e-5);

    // Starts at 1 because one frame has already run since the completion.
    int frames = 1;
    while (!robot.celebrando && frames < 1000) {
        s.Frames(1);
        ++frames;
    }
    // The walk ends 0.3 short of the target: a start of 6.3 would take 6 / 3 = 2 s, or 100 frames.
    // Two frames of slack cover the rounding to whole frames.
    EXPECT_NEAR(frames * EndSegment::kFrame, (start - 0.3f) / 3, 2 * EndSegment::kFrame);
    const Vector3 arrived = robot.tRobot->position();
    s.Seconds(1);
    EXPECT_EQ(robot.tRobot->position(), arrived);
}

TEST(ControladorRobotCelebracion, ARobotWithin03OfItsTargetCelebratesAtOnceWithoutWalking) {
    EndSegment s;
    s.tramo->CambiarEstadoTramo(TramosInicialFinal::final);
    s.Frames(1);
    ControladorRobotCelebracion& robot = s.robot(1);
    platform::Transform& cerca = s.world.CreateGameObject("Cerca").transform();
    // Offset along x alone, so the distance is 0.29, just inside the arrival limit of 0.3.
    cerca.setPosition(robot.tRobot->position() + Vector3(0.29f, 0, 0));
    robot.targetPosition = &cerca;
    const Vector3 body = robot.tRobot->position();
    s.CompleteLevel();
    s.Frames(1);
    EXPECT_TRUE(robot.celebrando);
    EXPECT_EQ(robot.tRobot->position(), body);
    s.Seconds(1);
    EXPECT_EQ(State(robot), CelebrationRobots::kEstilosCelebracion[robot.tipoCelebracion]);
}

TEST(ControladorRobotCelebracion, TheAnimatorPlaysTheRobotsWalkAndCelebrationStylesAndRestsAfterTheReset) {
    EndSegment s;
    s.tramo->CambiarEstadoTramo(TramosInicialFinal::final);
    s.Frames(1);
    for (auto& robot : s.tramo->controladoresRobots) EXPECT_EQ(State(*robot), CelebrationRobots::kReposo);
    s.CompleteLevel();
    // 25 frames cover about 1.5 units: time for the animator to change state, yet too short to
    // arrive, which the assertion below confirms.
    s.Seconds(0.5);
    for (auto& robot : s.tramo->controladoresRobots) {
        ASSERT_FALSE(robot->celebrando);
        EXPECT_EQ(State(*robot), CelebrationRobots::kEstilosCaminar[robot->tipoCaminar]);
    }
    s.Celebrate();
    s.Seconds(0.5);
    for (auto& robot : s.tramo->controladoresRobots)
        EXPECT_EQ(State(*robot), CelebrationRobots::kEstilosCelebracion[robot->tipoCelebracion]);
    // Leaves finDeNivel before the reset, so the frames that follow run without a completed level.
    s.player->CambiarEstado(PlayerVR::enMenu);
    for (auto& robot : s.tramo->controladoresRobots) {
        robot->Restaurar();
        EXPECT_EQ(robot->tRobot->localPosition(), Vector3(0, 2.3f, 0));
        EXPECT_EQ(robot->tRobot->localEulerAngles(), Vector3(0, 0, 0));
        EXPECT_FALSE(robot->activo);
    }
    s.Seconds(0.5);
    for (auto& robot : s.tramo->controladoresRobots) EXPECT_EQ(State(*robot), CelebrationRobots::kReposo);
}

TEST(ControladorRobotCelebracion, TheRobotsWalkAndCelebrateAgainAtTheNextCompletion) {
    EndSegment s;
    s.Celebrate();
    s.player->CambiarEstado(PlayerVR::jugando);
    s.tramo->ReiniciarRobots();
    s.Seconds(4.1);
    ASSERT_FALSE(s.robotsShown());

    s.tramo->CambiarEstadoTramo(TramosInicialFinal::final);
    s.Frames(1);
    const float start = Distance(s.robot(0));
    // Set apart from the segment's state, unlike in CompleteLevel, so that `start` is measured
    // before the walk begins.
    s.player->CambiarEstado(PlayerVR::finDeNivel);
    s.Seconds(0.5);
    EXPECT_NEAR(Distance(s.robot(0)), start - 1.5f, 0.05f);
    EXPECT_EQ(State(s.robot(0)), CelebrationRobots::kEstilosCaminar[s.robot(0).tipoCaminar]);
    s.Celebrate();
    // Celebrate gives up silently after 1000 frames; this turns a robot that never arrives into a
    // failure.
    EXPECT_TRUE(s.allCelebrating());
}

}  // namespace
