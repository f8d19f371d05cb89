#include <gtest/gtest.h>

#include "menu/ManagerSonidos.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "support/GameFixture.h"

using namespace game;
using game::testing::GameFixture;
using platform::Time;

namespace {

class Sonidos : public GameFixture {
protected:
    ManagerSonidos& s() { return *ManagerSonidos::instance; }
    platform::AudioSource& music() { return *s().audioSourceMusica; }
};

TEST_F(Sonidos, TheLevelTrackStartsAfterTheFadeOutAndFadesInToHalfVolume) {
    LaunchRun(7);
    Frames(1);
    // Fade-out: a third of a second at three times the frame time, from 0.5 down.
    EXPECT_LT(music().volume, 0.5f);
    EXPECT_EQ(s().tiempoDeInicioDeLaMusica, 0);
    Frames(23);
    float start = s().tiempoDeInicioDeLaMusica;
    EXPECT_NEAR(start, 25.0f / 72, 2.0f / 72);
    EXPECT_EQ(music().clip.get(), s().musicas[6].get());
    EXPECT_FLOAT_EQ(s().tiempoQueDuraLaMusica, s().musicas[6]->length());
    EXPECT_FALSE(music().loop);
    Seconds(0.6);
    EXPECT_NEAR(music().volume, 0.5f, 0.02f);

    // Asking again restarts the sequence from its first step; the start time moves only when the track starts.
    s().PonMusicaDeJuego();
    Frames(3);
    EXPECT_EQ(s().tiempoDeInicioDeLaMusica, start);
    Seconds(0.5);
    EXPECT_GT(s().tiempoDeInicioDeLaMusica, start);
}

TEST_F(Sonidos, TheMenuMusicWaitsAFifthOfASecondThenLoopsFadingIn) {
    Launch();
    Frames(2);
    music().volume = 0.3f;
    s().PonMusicaMenu();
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
    auto pitchOfNextPoint = [&] {
        s().SuenaAqui({0, 1, 0}, ManagerSonidos::puntos);
        platform::AudioSource* newest = nullptr;
        for (auto* src : game->world().FindObjectsOfType<platform::AudioSource>())
            if (src->gameObject().name == "SonidoPuntual") newest = src;
        return newest ? newest->pitch : -1.0f;
    };
    EXPECT_FLOAT_EQ(pitchOfNextPoint(), 1.1f);  // a stored time of 0 counts as within the window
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
    auto count = [&] {
        int n = 0;
        for (auto* src : game->world().FindObjectsOfType<platform::AudioSource>(true))
            if (src->gameObject().name == "SonidoPuntual" && src->gameObject().transform().parent() == nullptr) ++n;
        return n;
    };
    EXPECT_EQ(count(), 2);
    Seconds(length - 0.05);
    EXPECT_EQ(count(), 2);
    Seconds(0.1);
    EXPECT_EQ(count(), 0);
}

TEST_F(Sonidos, DeathDimsTheMusicWithTheMuertoSnapshotAndTheMenuBringsJugandoBack) {
    LaunchRun(2);
    Seconds(1);
    player().Morir();
    Seconds(0.5);
    auto& mixer = platform::AudioMixer::Current();
    EXPECT_EQ(mixer.snapshot(), "Muerto");
    EXPECT_LT(mixer.lowPassHz("Music"), 2000);
    Seconds(3.5);
    EXPECT_EQ(player().estadoActual, PlayerVR::enMenu);
    EXPECT_EQ(mixer.snapshot(), "Jugando");
    float dB = 0;
    ASSERT_TRUE(mixer.GetFloat("VolumenMusica", dB));
    EXPECT_NEAR(dB, 8, 0.01);  // the stored 90 percent again after the mute-all of the return
}

}  // namespace
