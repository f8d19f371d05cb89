/*
 * Drives the player's state machine from outside and checks what a change of state leaves behind.
 * A fixture launches the whole game, scripted taps and holds feed its input, and Frames or Seconds
 * move its clock before the player's fields are read. Runs go from enMenu to jugando, then through
 * pausa, muerto or finDeNivel back to enMenu, with the countdown, the time scale and the saved
 * levels checked on the way. Saved levels travel through a preferences file, which has to be
 * written before the launch that reads it. The shot test builds a bare world instead and calls the
 * trigger handler itself.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "flow/ControladorSinDisco.h"
#include "flow/DisparaParaEmpezar.h"
#include "flow/PlayerVR.h"
#include "menu/ControladorMenu.h"
#include "platform/core/World.h"
#include "platform/input/XR.h"
#include "platform/physics/BoxCollider.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/RenderSettings.h"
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
        // LaunchRun has already let one frame of 1/72 s count down, so level 2 reads about 19.986
        // and not 20.
        EXPECT_NEAR(player().segundosParaCheckPoint, seconds - 1.0f / 72, 1e-3);
    }

    LaunchRun(1);
    player().controladorMovimiento->puedoEmpezar = false;  // stand still: no time arch refills the countdown
    // These 29.5 s still leave some of the 30; the next 0.6 s bring the total to 30.1, just past
    // zero.
    Seconds(29.5);
    EXPECT_EQ(player().estadoActual, PlayerVR::jugando);
    Seconds(0.6);
    EXPECT_EQ(player().estadoActual, PlayerVR::muerto);
    EXPECT_EQ(player().segundosParaCheckPoint, 0);
    EXPECT_EQ(Time::timeScale(), 0);  // the death effect stops game time
    // The time scale is 0 when this wait begins, so the way back to the menu must not depend on
    // scaled time.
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
    // Both values are taken once the pause holds and are later compared without a tolerance: a
    // single frame of countdown or movement would fail.
    float countdown = player().segundosParaCheckPoint;
    float z = player().transform().position().z;
    Seconds(2);
    EXPECT_EQ(player().segundosParaCheckPoint, countdown);
    EXPECT_EQ(player().transform().position().z, z);

    int restores = 0, finished = 0;
    // Subscribed after the run and the pause have begun, so the counters see just what the second
    // Escape sets off.
    player().eventoRestaurar.Subscribe([&] { ++restores; });
    player().eventoPartidaFinalizada.Subscribe([&] { ++finished; });
    Tap("Escape");
    Frames(2);
    EXPECT_EQ(player().estadoActual, PlayerVR::enMenu);
    EXPECT_EQ(restores, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(player().segundosParaCheckPoint, 20);
    // Quitting is not dying: the run ends through the same return to the menu, but the death count
    // stays at 0.
    EXPECT_EQ(game->deaths(), 0);
}

TEST_F(PlayerFlow, PausingWithATriggerHeldResumesInTheSameFrame) {
    // The row with the trigger at 0 is the control: it shows that Escape does pause here, so
    // jugando in the other row means paused and resumed, not a lost key press.
    const std::pair<float, int> cases[] = {{0.0f, PlayerVR::pausa}, {1.0f, PlayerVR::jugando}};
    for (auto [trigger, state] : cases) {
        SCOPED_TRACE(trigger);
        LaunchRun(1);
        // The trigger goes down before Escape, so it is already held when the pause begins.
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
    // One frame is enough here, while Escape needs two, because presence does not pass through the
    // rig's late action.
    Frames(1);
    EXPECT_EQ(player().estadoActual, PlayerVR::pausa);
    platform::XR::SetUserPresence(platform::XR::kPresent);
    Frames(10);
    EXPECT_EQ(player().estadoActual, PlayerVR::pausa);
    // Resuming takes a trigger, and the left one at 0.6 will do; the right one is used in the test
    // above.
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
    // Two tags kill, two do nothing, one adds a bonus sphere and one completes the level. A plain
    // Untagged collider is among the deadly ones, so harmless scenery needs a tag of its own.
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
        // Put 0.2 ahead of the player and 1 up, so that the contact comes within the 8 frames
        // below.
        thing.transform().setPosition(player().transform().position() + platform::Vector3(0, 1, 0.2f));
        auto& box = thing.AddComponent<platform::BoxCollider>();
        box.size = {1, 1, 1};
        // The deadly cases use a solid box and the others a trigger, so both kinds of contact are
        // covered.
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
    // With debugsActivos off the flag has to end up false, although it was set by hand just
    // before.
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
    // The step is a fixed 0.2, not a fifth of what is left: 0.5, 0.3, 0.1, then -0.1. The value
    // may dip below zero for one frame before it becomes exactly 0.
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
    // Level 30 completed for the first time moves the next level to 31 but leaves 30 selected.
    // Replaying 3 when 5 is next selects 4 and unlocks nothing. Completing 7 when 7 is next moves
    // both to 8 and plays one unlock animation.
    const Case cases[] = {{30, 30, 30, 31, 1}, {3, 5, 4, 5, 0}, {7, 7, 8, 8, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        auto prefs = FreshPrefsPath();
        platform::Prefs::Open(prefs);
        platform::Prefs::SetInt("siguienteNivelACompletar", c.next);
        // Saved before the launch, because the game gets its preferences by path.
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

// The wait depends on whether the level is new. Level 1 with 1 still to complete is a first
// completion and holds for 5 s; with 3 to complete it is a replay and holds for 2 s.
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
        // The limit is tried from both sides: for 5 s, Iniciar is refused at 4.9 and accepted at
        // 5.2. No frame runs between the call and the check, so Iniciar must change the state at
        // once.
        Seconds(refused - 0.1);
        ControladorMenu::instance->Iniciar();
        EXPECT_EQ(player().estadoActual, PlayerVR::finDeNivel);
        Seconds(0.3);
        ControladorMenu::instance->Iniciar();
        EXPECT_EQ(player().estadoActual, PlayerVR::jugando);
    }
}

}  // namespace

namespace {

// Writes a preferences file first and then launches on it, so a test can start from what an
// earlier launch would have stored.
class SavedLevel : public GameFixture {
protected:
    // The preferences a previous launch left behind.
    std::string PrefsWith(int nivel, int siguiente) {
        // A fresh path per call keeps the values of one case out of the next.
        std::string path = FreshPrefsPath().string();
        platform::Prefs::Open(path);
        platform::Prefs::SetInt("nivelActual", nivel);
        platform::Prefs::SetInt("siguienteNivelACompletar", siguiente);
        // Checked here because a failed save would otherwise show up later as a wrong level, far
        // from its cause.
        EXPECT_TRUE(platform::Prefs::Save());
        return path;
    }
    // Level 0 means that no level is chosen, so the stored one counts. The start option is left
    // alone and the game waits in the menu; the one frame lets the player load its level.
    void LaunchWith(const std::string& prefs, int level = 0) {
        RunOptions o;
        o.prefsPath = prefs;
        o.level = level;
        Launch(o);
        Frames(1);
    }
};

TEST_F(SavedLevel, TheMenuOpensOnAPlayableLevelWhateverWasStored) {
    struct Case {
        int stored, siguiente, expected;
    };
    // The stored level is held between 1 and the next one to complete, and never above 30: 7 with
    // 3 next gives 3, 0 gives 1, and 30 with 31 next stays 30. INT_MIN is there because
    // subtracting 1 from it before the range check would overflow.
    const Case cases[] = {{5, 5, 5}, {3, 5, 3}, {7, 3, 3}, {0, 3, 1}, {30, 31, 30}, {INT_MIN, 4, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "stored " << c.stored << ", next to complete " << c.siguiente);
        LaunchWith(PrefsWith(c.stored, c.siguiente));
        EXPECT_EQ(player().nivelActual, c.expected);
        Tap("Return");
        Frames(2);
        EXPECT_EQ(player().estadoActual, PlayerVR::jugando) << "a plain start plays the selected level";
    }
}

TEST_F(SavedLevel, AChosenLevelIsForThisLaunchOnly) {
    const std::string prefs = PrefsWith(1, 1);
    LaunchWith(prefs, 7);
    EXPECT_EQ(player().nivelActual, 7);
    Tap("Return");
    Frames(2);
    ASSERT_EQ(player().estadoActual, PlayerVR::jugando);  // locked, yet a chosen level starts
    // A death and the return to the menu give the game a chance to store level 7; the second
    // launch on the same file shows that it did not.
    player().Morir();
    Seconds(3.5);
    ASSERT_EQ(player().estadoActual, PlayerVR::enMenu);

    LaunchWith(prefs);
    EXPECT_EQ(player().nivelActual, 1);
    Tap("Return");
    Frames(2);
    EXPECT_EQ(player().estadoActual, PlayerVR::jugando);
}

TEST_F(SavedLevel, TheSavedLevelsLookShowsBeforeTheFadeEnds) {
    LaunchWith(PrefsWith(5, 5));
    const auto& vr = player();
    // Level 5 has index 4, wrapped round when there are fewer skyboxes than that. The colours are
    // read at the same index, so those lists have to run parallel to the skyboxes.
    const auto i = static_cast<std::size_t>(4 % vr.skyboxesDelNivel.size());
    EXPECT_EQ(platform::RenderSettings::Current().skybox, vr.skyboxesDelNivel[i]);
    EXPECT_EQ(vr.materialSuelo->GetColor("_Color"), vr.colorPrincipalDelNivel[i]);
    EXPECT_EQ(vr.materialParedes->GetColor("_SpecColor"), vr.colorReflejoDelNivel[i]);
    // Guards the checks above: if level 5 had the colour of level 1, they would pass even with the
    // saved level ignored.
    EXPECT_NE(vr.colorPrincipalDelNivel[i], vr.colorPrincipalDelNivel[0]);
}

// Ends a run while slow motion is still at work, to show that neither the time scale nor the
// music's pitch leaks into the menu.
class SlowMotionEnding : public GameFixture {};

TEST_F(SlowMotionEnding, EveryReturnToTheMenuRestoresFullSpeedAndPitch) {
    for (const char* ending : {"quit", "completion"}) {
        SCOPED_TRACE(ending);
        LaunchRun(2);
        Seconds(2);
        Hold("Vertical", -1);
        Seconds(0.8);  // slow motion holds about 80 frames before it eases back
        // Has to hold before either ending is tried, or the test would prove nothing. 0.8 s is
        // about 58 frames, well inside the 80.
        ASSERT_LT(Time::timeScale(), 0.6f);
        // Made a std::string so that the text is compared; two char pointers would be compared by
        // address.
        if (std::string(ending) == "quit") {
            // The first Escape pauses and the second quits.
            Tap("Escape");
            Frames(3);
            Tap("Escape");
            Frames(3);
        } else {
            player().NivelCompletado();
            // Long enough for the celebration to run out by itself, without a call to Iniciar.
            Seconds(24);
        }
        Hold("Vertical", 0);
        ASSERT_EQ(player().estadoActual, PlayerVR::enMenu);
        Frames(2);
        EXPECT_EQ(Time::timeScale(), 1);
        EXPECT_EQ(player().audioSourceMusica->pitch, 1);
    }
}

// Calls the handler directly in a small world of its own, so the states can be set freely without
// playing up to them.
TEST(DisparaParaEmpezar, AShotStartsARunOnlyFromTheMenu) {
    const std::pair<PlayerVR::estadosDelJuego, PlayerVR::estadosDelJuego> cases[] = {
        {PlayerVR::enMenu, PlayerVR::jugando},
        {PlayerVR::muerto, PlayerVR::muerto},
        {PlayerVR::finDeNivel, PlayerVR::finDeNivel},
        {PlayerVR::pausa, PlayerVR::pausa}};
    for (auto [before, after] : cases) {
        SCOPED_TRACE(before);
        platform::World world;
        // Chosen before the player exists, so this test neither reads nor writes a preferences
        // file.
        platform::Prefs::UseMemoryOnly();
        auto& player = world.CreateGameObject("Player").AddComponent<PlayerVR>();
        auto& volumen = world.CreateGameObject("Empezar").AddComponent<DisparaParaEmpezar>();
        platform::GameObject& bala = world.CreateGameObject("Bala");
        bala.tag = "bala";
        auto& collider = bala.AddComponent<platform::BoxCollider>();
        // One frame lets the components start first; the state is forced afterwards so that
        // starting up cannot overwrite it.
        world.Step(1.0 / 72);
        player.CambiarEstado(before);
        volumen.OnTriggerEnter(collider);
        EXPECT_EQ(player.estadoActual, after);
    }
}

}  // namespace

namespace {

class Wind : public GameFixture {};

TEST_F(Wind, ALoopingWindPlaysAndRisesWithSpeedOnlyDuringARun) {
    Launch();
    Frames(2);
    platform::AudioSource& viento = *player().viento;
    ASSERT_NE(viento.clip, nullptr);
    EXPECT_TRUE(viento.loop);
    EXPECT_TRUE(viento.isPlaying());
    // In the menu the loop is already playing, silently; a run raises the volume and does not have
    // to start the sound.
    EXPECT_EQ(viento.volume, 0);
    Tap("Return");
    Frames(2);
    player().velocidadJugador = {0, 0, 50};
    Frames(1);
    // A speed of 50 gives about half volume, within one frame of being set.
    EXPECT_NEAR(viento.volume, 0.5f, 0.05f);
    // Its loop joins without a jump: the last sample runs on into the first.
    const auto& s = viento.clip->samples();
    // The difference between the last and the first sample is the step heard at the loop point;
    // 0.1 is the largest allowed.
    EXPECT_LT(std::fabs(s.back() - s.front()), 0.1f);
}

}  // namespace
