/*
 * Drives the sound manager through whole game frames and checks which clip, volume, pitch and
 * scene object each request ends up with. A test launches the game before it touches s(), because
 * the helpers go through the manager's static instance. Music is checked on the one source
 * audioSourceMusica, while one-shot sounds are found by searching the scene for root objects named
 * SonidoPuntual. The waits are part of the expectations: game time moves at 72 frames a second,
 * and several checks sit a few frames before or after a change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "menu/ManagerSonidos.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Quaternions.h"
#include "platform/core/Transform.h"
#include "support/GameFixture.h"

using namespace game;
using game::testing::GameFixture;
using platform::Time;

namespace {

class Sonidos : public GameFixture {
protected:
    ManagerSonidos& s() { return *ManagerSonidos::instance; }
    platform::AudioSource& music() { return *s().audioSourceMusica; }
    // One-shot sound objects in the scene, in use or not.
    int OneShotObjects() {
        // Passing true to the search brings in inactive objects too, which is how idle one-shots
        // get counted. Each matching object adds 1 through the bool; same-named objects below a
        // parent are left out.
        int n = 0;
        for (auto* src : game->world().FindObjectsOfType<platform::AudioSource>(true))
            n += src->gameObject().name == "SonidoPuntual" && src->transform().parent() == nullptr;
        return n;
    }
    // The one-shot sounds in use.
    std::vector<platform::AudioSource*> Sounding() {
        // Without the flag the search skips inactive objects, so a one-shot leaves this list when
        // its object is switched off.
        std::vector<platform::AudioSource*> out;
        for (auto* src : game->world().FindObjectsOfType<platform::AudioSource>())
            if (src->gameObject().name == "SonidoPuntual" && src->transform().parent() == nullptr) out.push_back(src);
        return out;
    }
};

TEST_F(Sonidos, OnlyThePlayedLevelKeepsItsTrackInMemory) {
    LaunchRun(3);
    Seconds(1);
    // Guards the null check further down, which would prove nothing if level 3 had never loaded
    // its track. Level n uses index n - 1.
    ASSERT_NE(s().musicas[2], nullptr);
    player().Morir();
    // Lets the death run its course so that Return can start the next run.
    Seconds(3.5);
    player().nivelActual = 4;
    Tap("Return");
    Seconds(1);
    ASSERT_EQ(player().estadoActual, PlayerVR::jugando);
    EXPECT_EQ(s().musicas[2], nullptr);
    ASSERT_NE(s().musicas[3], nullptr);
    EXPECT_EQ(music().clip.get(), s().musicas[3].get());
}

TEST_F(Sonidos, TheLevelTrackStartsAfterTheFadeOutAndFadesInToHalfVolume) {
    LaunchRun(7);
    Frames(1);
    // Fade-out: a third of a second at three times the frame time, from 0.5 down.
    EXPECT_LT(music().volume, 0.5f);
    EXPECT_EQ(s().tiempoDeInicioDeLaMusica, 0);
    // With the frame above this makes 24, a third of a second, so the fade-out has ended and the
    // track has just started.
    Frames(23);
    // Game time runs from the loading scene's first frame.
    const float start = s().tiempoDeInicioDeLaMusica;
    EXPECT_NEAR(start - static_cast<float>(game->loadingFrames()) / 72, 25.0f / 72, 2.0f / 72);
    EXPECT_EQ(music().clip.get(), s().musicas[6].get());
    EXPECT_FLOAT_EQ(s().tiempoQueDuraLaMusica, s().musicas[6]->length());
    EXPECT_FALSE(music().loop);
    Seconds(0.6);
    EXPECT_NEAR(music().volume, 0.5f, 0.02f);

    // Asking again restarts the sequence from its first step; the start time moves only when the track starts.
    s().PonMusicaDeJuego();
    // Three frames are still inside the new fade-out, so the old start time must stand; the 0.5 s
    // after them is 36 frames and goes past it.
    Frames(3);
    EXPECT_EQ(s().tiempoDeInicioDeLaMusica, start);
    Seconds(0.5);
    EXPECT_GT(s().tiempoDeInicioDeLaMusica, start);
}

TEST_F(Sonidos, TheMenuMusicWaitsAFifthOfASecondThenLoopsFadingIn) {
    Launch();
    Frames(2);
    // A value other than the usual 0.5 shows that the volume is left alone during the wait.
    music().volume = 0.3f;
    s().PonMusicaMenu();
    // 13 frames are about 0.181 s, just short of the wait; the three after them bring it to about
    // 0.222 s.
    Frames(13);  // 0.2 s of real time first
    EXPECT_FLOAT_EQ(music().volume, 0.3f);
    Frames(3);
    EXPECT_EQ(music().clip.get(), s().musicaMenu.get());
    EXPECT_TRUE(music().loop);
    EXPECT_TRUE(music().isPlaying());
    EXPECT_LT(music().volume, 0.1f);
    Seconds(0.6);
    EXPECT_NEAR(music().volume, 0.5f, 0.02f);
}

TEST_F(Sonidos, ThePointStreakRaisesThePitchAndAPauseResetsIt) {
    Launch();
    Frames(1);
    // Plays one point and returns its pitch, or -1 if no new source is found. It must look before
    // a frame runs, while the new playhead is still at 0.
    auto pitchOfNextPoint = [&] {
        s().SuenaAqui({0, 1, 0}, ManagerSonidos::puntos);
        // The one just started is the only one whose playhead has not moved yet.
        platform::AudioSource* newest = nullptr;
        for (auto* src : game->world().FindObjectsOfType<platform::AudioSource>())
            if (src->gameObject().name == "SonidoPuntual" && src->isPlaying() && src->time() == 0) newest = src;
        return newest ? newest->pitch : -1.0f;
    };
    EXPECT_FLOAT_EQ(pitchOfNextPoint(), 1.1f);  // a stored time of 0 counts as within the window
    // Longer than the streak window, so the next point is back at 1.0. The 0.3 s gaps in the loop
    // stay within it, and the pitch climbs from 1.0 to 1.9.
    Seconds(0.7);
    for (int i = 0; i < 10; ++i) {
        EXPECT_NEAR(pitchOfNextPoint(), 1.0f + 0.1f * static_cast<float>(i), 1e-5) << i;
        Seconds(0.3);
    }
}

TEST_F(Sonidos, AOneShotObjectLivesForItsClipsStoredLengthWhateverThePitch) {
    Launch();
    Frames(1);
    s().SuenaAqui({0, 1, 0}, ManagerSonidos::puntos);
    s().SuenaAqui({0, 1, 0}, ManagerSonidos::puntos);  // pitch 1.2
    float length = s().puntosClip->length();
    EXPECT_EQ(Sounding().size(), 2u);
    // Checks 0.05 s before the stored length and, after the next wait, 0.05 s beyond it. A
    // lifetime divided by the pitch would end sooner.
    Seconds(length - 0.05);
    EXPECT_EQ(Sounding().size(), 2u);
    Seconds(0.1);
    EXPECT_EQ(Sounding().size(), 0u);
}

TEST_F(Sonidos, OneShotsReuseAFixedSetOfObjectsMadeAtTheFirstFrame) {
    Launch();
    Frames(1);
    ASSERT_EQ(OneShotObjects(), ManagerSonidos::kSonidosPuntuales);
    const int tipos[] = {ManagerSonidos::explosion, ManagerSonidos::puntos, ManagerSonidos::disparoDron,
                         ManagerSonidos::escudoGolpeado, ManagerSonidos::obstaculoGolpeado};
    for (int i = 0; i < 60; ++i) {
        const int tipo = tipos[i % 5];
        // Each play gets its own x, so the source that took it can be found by position alone.
        const platform::Vector3 at(static_cast<float>(i), 1, 2);
        s().SuenaAqui(at, tipo);
        platform::AudioSource* played = nullptr;
        for (platform::AudioSource* src : Sounding())
            if (src->transform().position() == at) played = src;
        ASSERT_NE(played, nullptr) << i;
        EXPECT_EQ(played->clip, s().ClipDeTipo(tipo)) << i;
        EXPECT_TRUE(played->isPlaying()) << i;
        Frames(5);
    }
    EXPECT_EQ(OneShotObjects(), ManagerSonidos::kSonidosPuntuales);
}

TEST_F(Sonidos, AReusedOneShotStartsFromTheTemplateAndAFullSetGivesUpTheOneClosestToItsEnd) {
    Launch();
    Frames(1);
    const auto& plantilla = *s().audioPrefab->GetComponent<platform::AudioSource>();
    // Flat for the level's end, higher in a streak of points: neither may stick to the object that played it.
    s().SuenaAqui({0, 1, 0}, ManagerSonidos::nivelCompletado);
    for (int i = 0; i < 3; ++i) s().SuenaAqui({0, 1, 0}, ManagerSonidos::puntos);
    // Both clips have to run out first, so that the objects they used are idle and get picked
    // again below.
    Seconds(std::max(s().gameOver->length(), s().puntosClip->length()) + 0.1);
    ASSERT_TRUE(Sounding().empty());
    for (int i = 0; i < ManagerSonidos::kSonidosPuntuales; ++i) {
        s().SuenaAqui({static_cast<float>(i), 1, 0}, ManagerSonidos::explosion);
        // One frame between plays gives each sound a different age, which makes the first one, at
        // x = 0, the closest to its end.
        Frames(1);
    }
    for (platform::AudioSource* src : Sounding()) {
        EXPECT_EQ(src->spatialBlend, plantilla.spatialBlend);
        EXPECT_EQ(src->pitch, plantilla.pitch);
        EXPECT_EQ(src->outputGroup, plantilla.outputGroup);
        EXPECT_EQ(src->transform().rotation(), platform::Quaternions::Identity());
    }
    // The set must be full here, or the next sound would take an idle object and nothing would
    // have to give way.
    ASSERT_EQ(Sounding().size(), static_cast<std::size_t>(ManagerSonidos::kSonidosPuntuales));
    s().SuenaAqui({0, 5, 0}, ManagerSonidos::muerte);
    std::vector<platform::Vector3> where;
    for (platform::AudioSource* src : Sounding()) where.push_back(src->transform().position());
    EXPECT_EQ(std::count(where.begin(), where.end(), platform::Vector3(0, 5, 0)), 1);
    EXPECT_EQ(std::count(where.begin(), where.end(), platform::Vector3(0, 1, 0)), 0) << "the oldest gave way";
    EXPECT_EQ(std::count(where.begin(), where.end(), platform::Vector3(1, 1, 0)), 1);
}

TEST_F(Sonidos, DeathDimsTheMusicWithTheMuertoSnapshotAndTheMenuBringsJugandoBack) {
    LaunchRun(2);
    Seconds(1);
    player().Morir();
    Seconds(0.5);
    auto& mixer = platform::AudioMixer::Current();
    EXPECT_EQ(mixer.snapshot(), "Muerto");
    EXPECT_LT(mixer.lowPassHz("Music"), 2000);
    // Long enough for the return to the menu, which switches the snapshot back.
    Seconds(3.5);
    EXPECT_EQ(player().estadoActual, PlayerVR::enMenu);
    EXPECT_EQ(mixer.snapshot(), "Jugando");
    float dB = 0;
    ASSERT_TRUE(mixer.GetFloat("VolumenMusica", dB));
    EXPECT_NEAR(dB, 8, 0.01);  // the stored 90 percent again after the mute-all of the return
}

}  // namespace
