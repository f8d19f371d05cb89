/*
 * Runs a whole game session from the menu while the test decides which music tracks are ready, and
 * checks that a run starts at once with a ready track and otherwise stays in the menu while frames
 * go on. Launch builds and loads the session, then swaps two hooks of the sound manager for
 * lambdas that read listas and append to preparadas. The accessors dereference singletons, so
 * Launch comes before their use. Changing listas later takes effect at the next query.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "flow/PlayerVR.h"
#include "menu/ControladorMenu.h"
#include "menu/ManagerSonidos.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"

using namespace game;

namespace {

// The main scene as a window runs it (music made in the background, so a track may not be ready), at a fixed frame
// time; which tracks are ready, and which are asked for ahead of need, is up to each test.
class EsperaDePista : public ::testing::Test {
protected:
    void Launch(int level) {
        // The process id and the counter give each launch its own preferences file, even when one
        // test launches twice, so a level or language stored earlier can't affect the next
        // session.
        static std::atomic<int> counter{0};
        const auto prefs = std::filesystem::path(::testing::TempDir()) /
                           ("vrrunner-espera-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
                            ".json");
        std::filesystem::remove(prefs);
        RunOptions o;
        o.headless = false;
        o.silentMusic = true;
        o.level = level;
        o.prefsPath = prefs.string();
        game = std::make_unique<GameSession>(o);
        std::string error;
        ASSERT_TRUE(game->Setup(error)) << error;
        ASSERT_TRUE(game->FinishLoading(error)) << error;
        // The hooks go in before the two frames below, so the request for the level selected at
        // launch already lands in preparadas.
        sonidos().pistaLista = [this](int nivel) { return listas.count(nivel) > 0; };
        sonidos().prepararPista = [this](int nivel) { preparadas.push_back(nivel); };
        player().inmortal = true;
        game->StepFrames(2);
    }
    ManagerSonidos& sonidos() { return *ManagerSonidos::instance; }
    PlayerVR& player() { return *PlayerVR::instance; }
    ControladorMenu& menu() { return *ControladorMenu::instance; }
    bool CargandoALaVista() { return menu().textoCargando && menu().textoCargando->activeInHierarchy(); }

    std::unique_ptr<GameSession> game;
    std::set<int> listas;          // levels whose track is ready
    std::vector<int> preparadas;  // levels asked for ahead of need, in order
};

TEST_F(EsperaDePista, ARunWaitsInTheMenuShowingItUntilItsTrackIsReady) {
    const struct {
        const char* how;
        std::function<void()> start;
    } cases[] = {
        {"Return", [this] { menu().Iniciar(); }},
        {"a shot at the start target", [this] { player().Empezar(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // The previous case left 5 in the set; without clearing it the second way of starting
        // would find the track ready and never wait.
        listas.clear();
        Launch(5);
        ASSERT_TRUE(menu().textoCargando);
        EXPECT_FALSE(CargandoALaVista());
        const auto menuLoop = sonidos().audioSourceMusica->clip;
        c.start();
        // The fixed frame time makes one second 72 frames, so an exact count shows that waiting
        // neither stalls nor drops a frame.
        const long long before = game->frames();
        game->StepSeconds(1);
        EXPECT_EQ(player().estadoActual, PlayerVR::enMenu);
        EXPECT_TRUE(menu().esperandoPista);
        EXPECT_TRUE(CargandoALaVista());
        EXPECT_EQ(game->frames(), before + 72);
        EXPECT_EQ(sonidos().audioSourceMusica->clip, menuLoop);
        EXPECT_EQ(sonidos().tiempoQueDuraLaMusica, 0);

        listas.insert(5);
        game->StepFrames(1);
        EXPECT_EQ(player().estadoActual, PlayerVR::jugando);
        EXPECT_FALSE(menu().esperandoPista);
        EXPECT_FALSE(CargandoALaVista());
        // The state must change within one frame of the track becoming ready, but the level and
        // clip are given another second to follow.
        game->StepSeconds(1);
        EXPECT_EQ(player().nivelActual, 5);
        EXPECT_EQ(sonidos().audioSourceMusica->clip, sonidos().PistaDeNivel(5));
        EXPECT_FLOAT_EQ(sonidos().tiempoQueDuraLaMusica, sonidos().PistaDeNivel(5)->length());
    }
}

TEST_F(EsperaDePista, AReadyTrackStartsTheRunAtOnce) {
    // Filled before Launch, and no frame is stepped after Iniciar, so the change of state has to
    // happen inside that call.
    listas = {3};
    Launch(3);
    menu().Iniciar();
    EXPECT_EQ(player().estadoActual, PlayerVR::jugando);
    EXPECT_FALSE(menu().esperandoPista);
    EXPECT_FALSE(CargandoALaVista());
}

TEST_F(EsperaDePista, EverySelectionAndTheLevelAfterACompletionAreMadeAheadOfNeed) {
    // Level 9 is left out on purpose of this set: it has to be asked for after level 8 is
    // completed, although nothing reports it ready.
    listas = {3, 8};
    Launch(3);
    EXPECT_EQ(preparadas, std::vector<int>({3}));
    menu().ponerNivelTrucado(8);
    game->StepFrames(1);
    EXPECT_EQ(preparadas, std::vector<int>({3, 8}));
    menu().Iniciar();
    game->StepSeconds(2);
    ASSERT_EQ(player().estadoActual, PlayerVR::jugando);
    player().NivelCompletado();
    game->StepFrames(1);
    // Once per change of selection: the run itself asks for nothing more.
    EXPECT_EQ(preparadas, std::vector<int>({3, 8, 9}));
}

TEST_F(EsperaDePista, TheMenuMusicWaitsForItsLoopWhileTheFramesGoOn) {
    listas = {2};
    Launch(2);
    const auto loop = platform::AudioClip::TestTone(2, 220, 8000);
    int asked = 0;
    sonidos().musicaMenu = nullptr;
    sonidos().pistaDeMenu = [&]() -> ManagerSonidos::Clip { return ++asked < 10 ? nullptr : loop; };
    sonidos().PonMusicaMenu();
    // At 72 frames a second this is 18 frames, of which the wait takes about 14, so a few queries
    // happen but fewer than the ten needed.
    game->StepSeconds(0.25);  // the sequence's own wait of 0.2 s, then it asks every frame
    EXPECT_GT(asked, 0);
    EXPECT_LT(asked, 10);
    EXPECT_NE(sonidos().audioSourceMusica->clip, loop);
    game->StepFrames(10);
    // Still ten after more frames than were needed: the asking stops once a clip is returned.
    EXPECT_EQ(asked, 10);
    EXPECT_EQ(sonidos().audioSourceMusica->clip, loop);
    EXPECT_TRUE(sonidos().audioSourceMusica->isPlaying());
    EXPECT_TRUE(sonidos().audioSourceMusica->loop);
}

}  // namespace
