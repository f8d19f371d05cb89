#include <gtest/gtest.h>

#include "flow/ControladorSinDisco.h"
#include "flow/PlayerVR.h"
#include "menu/ControladorMenu.h"
#include "platform/core/World.h"
#include "platform/input/XR.h"
#include "platform/physics/BoxCollider.h"
#include "platform/store/Prefs.h"
#include "score/Puntos.h"
#include "support/GameFixture.h"
#include "track/ManagerTramos.h"
#include "track/TramosInicialFinal.h"

using namespace game;
using game::testing::GameFixture;
using platform::Time;

namespace {

class PlayerFlow : public GameFixture {};

TEST_F(PlayerFlow, CountdownStartsAt30OnLevel1And20ElsewhereAndRunsOutIntoADeath) {
    const std::pair<int, float> cases[] = {{1, 30}, {2, 20}, {17, 20}};
    for (auto [level, seconds] : cases) {
        SCOPED_TRACE(level);
        LaunchRun(level);
        EXPECT_EQ(player().estadoActual, PlayerVR::jugando);
        EXPECT_NEAR(player().segundosParaCheckPoint, seconds - 1.0f / 72, 1e-3);
    }

    LaunchRun(1);
    player().controladorMovimiento->puedoEmpezar = false;  // stand still: no time arch refills the countdown
    Seconds(29.5);
    EXPECT_EQ(player().estadoActual, PlayerVR::jugando);
    Seconds(0.6);
    EXPECT_EQ(player().estadoActual, PlayerVR::muerto);
    EXPECT_EQ(player().segundosParaCheckPoint, 0);
    EXPECT_EQ(Time::timeScale(), 0);  // the death effect stops game time
    Seconds(3);
    EXPECT_EQ(player().estadoActual, PlayerVR::enMenu);
    EXPECT_EQ(player().segundosParaCheckPoint, 30);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_NEAR(player().transform().position().z, -4, 1e-3);  // at the start spot
    EXPECT_EQ(game->deaths(), 1);
}

TEST_F(PlayerFlow, PauseFreezesTheCountdownAndPauseAgainQuitsTheRunInOneFrame) {
    LaunchRun(2);
    Seconds(1);
    Tap("Escape");
    Frames(2);  // the rig writes the action after the player read it: one frame late
    ASSERT_EQ(player().estadoActual, PlayerVR::pausa);
    EXPECT_EQ(Time::timeScale(), 0);
    float countdown = player().segundosParaCheckPoint;
    float z = player().transform().position().z;
    Seconds(2);
    EXPECT_EQ(player().segundosParaCheckPoint, countdown);
    EXPECT_EQ(player().transform().position().z, z);

    int restores = 0, finished = 0;
    player().eventoRestaurar.Subscribe([&] { ++restores; });
    player().eventoPartidaFinalizada.Subscribe([&] { ++finished; });
    Tap("Escape");
    Frames(2);
    EXPECT_EQ(player().estadoActual, PlayerVR::enMenu);
    EXPECT_EQ(restores, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(player().segundosParaCheckPoint, 20);
    EXPECT_EQ(game->deaths(), 0);
}

TEST_F(PlayerFlow, PausingWithATriggerHeldResumesInTheSameFrame) {
    const std::pair<float, int> cases[] = {{0.0f, PlayerVR::pausa}, {1.0f, PlayerVR::jugando}};
    for (auto [trigger, state] : cases) {
        SCOPED_TRACE(trigger);
        LaunchRun(1);
        Hold("triggerDerecho", trigger);
        Frames(2);
        Tap("Escape");
        Frames(2);
        EXPECT_EQ(player().estadoActual, state);
        EXPECT_EQ(Time::timeScale() > 0, state == PlayerVR::jugando);
    }
}

TEST_F(PlayerFlow, TakingTheHeadsetOffPausesAndPuttingItBackDoesNotResume) {
    LaunchRun(1);
    Frames(5);
    platform::XR::SetUserPresence(platform::XR::kNotPresent);
    Frames(1);
    EXPECT_EQ(player().estadoActual, PlayerVR::pausa);
    platform::XR::SetUserPresence(platform::XR::kPresent);
    Frames(10);
    EXPECT_EQ(player().estadoActual, PlayerVR::pausa);
    Hold("triggerIzquierdo", 0.6f);
    Frames(2);
    EXPECT_EQ(player().estadoActual, PlayerVR::jugando);
}

TEST_F(PlayerFlow, ContactsAreDecidedByTheOtherCollidersTag) {
    struct Case {
        const char* tag;
        int state;
        int spheres;
    };
    const Case cases[] = {{"Untagged", PlayerVR::muerto, 0},  {"parteObstaculo", PlayerVR::muerto, 0},
                          {"bonus", PlayerVR::jugando, 0},    {"FlechaDesplazadora", PlayerVR::jugando, 0},
                          {"esferaBonus", PlayerVR::jugando, 1}, {"gameOver", PlayerVR::finDeNivel, 0}};
    obstaclesKill = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        LaunchRun(1);
        Frames(3);
        auto& thing = game->world().CreateGameObject("thing");
        thing.tag = c.tag;
        thing.transform().setPosition(player().transform().position() + platform::Vector3(0, 1, 0.2f));
        auto& box = thing.AddComponent<platform::BoxCollider>();
        box.size = {1, 1, 1};
        box.isTrigger = c.state != PlayerVR::muerto;
        Frames(8);
        EXPECT_EQ(player().estadoActual, c.state);
        EXPECT_EQ(Puntos::instance->esferaBonusObtenidas, c.spheres);
    }
}

TEST_F(PlayerFlow, ImmortalityNeedsTheDebugSwitchWhileReturnAndF8AlwaysWork) {
    Launch();
    Frames(1);
    player().debugsActivos = false;
    player().inmortal = true;  // even when set in the scene
    Tap("Space");
    Frames(2);
    EXPECT_FALSE(player().inmortal);
    Tap("F8");
    Frames(1);
    EXPECT_TRUE(player().fpsCounter->activeSelf());

    player().debugsActivos = true;
    Tap("Space");
    Frames(1);
    EXPECT_TRUE(player().inmortal);
    EXPECT_TRUE(player().inmortalFace->activeSelf());
    Tap("Return");
    Frames(1);
    EXPECT_EQ(player().estadoActual, PlayerVR::jugando);
}

TEST_F(PlayerFlow, ShotSpeedBonusDecaysByAFifthPerFrameThenSnapsToZero) {
    Launch();
    Frames(1);
    player().velocidadExtraPorDisparo = 0.5f;
    const float expected[] = {0.3f, 0.1f, -0.1f, 0.0f};
    for (float e : expected) {
        Frames(1);
        EXPECT_NEAR(player().velocidadExtraPorDisparo, e, 1e-5);
    }
}

TEST_F(PlayerFlow, CompletingALevelSavesProgressionOnceAndReplaysUnlockNothing) {
    struct Case {
        int level, next;
        int expectLevel, expectNext, unlockAnimations;
    };
    const Case cases[] = {{30, 30, 30, 31, 1}, {3, 5, 4, 5, 0}, {7, 7, 8, 8, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        auto prefs = FreshPrefsPath();
        platform::Prefs::Open(prefs);
        platform::Prefs::SetInt("siguienteNivelACompletar", c.next);
        platform::Prefs::Save();
        RunOptions o;
        o.prefsPath = prefs.string();
        o.level = c.level;
        o.start = true;
        Launch(o);
        Frames(2);
        player().NivelCompletado();
        player().NivelCompletado();  // a second contact changes nothing
        Frames(2);
        EXPECT_EQ(player().estadoActual, PlayerVR::finDeNivel);
        EXPECT_EQ(player().nivelActual, c.expectLevel);
        EXPECT_EQ(player().siguienteNivelACompletar, c.expectNext);
        EXPECT_EQ(ControladorMenu::instance->animacionesDesbloqueo, c.unlockAnimations);
        platform::Prefs::Open(prefs);  // what reached the disk
        EXPECT_EQ(platform::Prefs::GetInt("nivelActual"), c.expectLevel);
        EXPECT_EQ(platform::Prefs::GetInt("siguienteNivelACompletar"), c.expectNext);
    }
}

TEST_F(PlayerFlow, TheCelebrationCanBeCutShortOnlyAfterTwoOrFiveSeconds) {
    const std::pair<int, double> cases[] = {{1, 5.0}, {3, 2.0}};  // (siguienteNivelACompletar, refusal period)
    for (auto [next, refused] : cases) {
        SCOPED_TRACE(next);
        auto prefs = FreshPrefsPath();
        platform::Prefs::Open(prefs);
        platform::Prefs::SetInt("siguienteNivelACompletar", next);
        platform::Prefs::Save();
        RunOptions o;
        o.prefsPath = prefs.string();
        o.level = 1;
        o.start = true;
        Launch(o);
        Frames(2);
        player().NivelCompletado();
        Seconds(refused - 0.1);
        ControladorMenu::instance->Iniciar();
        EXPECT_EQ(player().estadoActual, PlayerVR::finDeNivel);
        Seconds(0.3);
        ControladorMenu::instance->Iniciar();
        EXPECT_EQ(player().estadoActual, PlayerVR::jugando);
    }
}

}  // namespace
