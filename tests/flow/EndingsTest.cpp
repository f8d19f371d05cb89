/*
 * Plays runs to their end by death, quitting or completion and checks what each leaves behind: the
 * order and timing of the two end events, the death effect, the reset track, the selected level
 * and the marked achievement. Other tests cover recentring, the look of each level and the
 * two-weapon setup. Most work through the player object, which must be launched first. `Endings`
 * keeps a log of events that `Watch` starts, so it has to be called after the run is launched and
 * before the ending is triggered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/PlayerVR.h"
#include "menu/ControladorMenu.h"
#include "menu/ManagerSonidos.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "support/GameFixture.h"
#include "track/ManagerTramos.h"
#include "score/LogrosRecords.h"
#include "support/ServicioDeRecordsDePrueba.h"
#include "weapons/CrossbowShoot.h"

using namespace game;
using game::testing::GameFixture;
using platform::Time;

namespace {

class Endings : public GameFixture {
protected:
    // Records each event with the real time and the state it was fired in.
    void Watch() {
        // Emptied for each case, as the test loops over several endings with one log. The later
        // check for exactly two entries would also fail if a subscription from an earlier case
        // were still recording.
        log.clear();
        player().eventoPartidaFinalizada.Subscribe([this] { Record("finalizada"); });
        player().eventoRestaurar.Subscribe([this] { Record("restaurar"); });
    }
    void Record(const char* what) {
        // Unscaled time is needed because death sets the time scale to 0, and game time would then
        // show no gap. The state is copied now, since it moves on to the menu after the second
        // event.
        log.push_back({what, Time::unscaledTime(), player().estadoActual});
    }
    struct Entry {
        std::string what;
        float at;
        int state;
    };
    std::vector<Entry> log;
};

TEST_F(Endings, EachEndingFiresTheTwoEventsInItsOrder) {
    struct Case {
        const char* ending;
        double minGap, maxGap;  // real seconds from the first event to the second
        int stateAtRestore;
    };
    // Quitting allows no gap at all: both events must come at the same real time.
    const Case cases[] = {{"death", 2.75, 2.85, PlayerVR::muerto},
                          {"quit", 0, 0, PlayerVR::muerto},
                          {"completion", 19.9, 20.1, PlayerVR::finDeNivel}};  // a replay: nothing unlocks
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ending);
        LaunchRun(3);
        Frames(5);
        Watch();
        std::string ending = c.ending;
        if (ending == "death") player().Morir();
        if (ending == "quit") {
            // Pausing and resuming before the quit must fire neither event, or the log would hold
            // more than two entries.
            player().ActivarDesactivarPause();
            player().ActivarDesactivarPause();
            player().ReiniciarSinMorir();
        }
        if (ending == "completion") player().NivelCompletado();
        // The bound of 25 seconds at 72 frames each leaves room for the longest ending, about 20,
        // and keeps a run that never reaches the menu from hanging the test.
        for (int i = 0; i < 72 * 25 && player().estadoActual != PlayerVR::enMenu; ++i) Frames(1);
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[0].what, "finalizada");
        EXPECT_EQ(log[1].what, "restaurar");
        double gap = log[1].at - log[0].at;
        EXPECT_GE(gap, c.minGap);
        EXPECT_LE(gap, c.maxGap);
        EXPECT_EQ(log[1].state, c.stateAtRestore);
        EXPECT_EQ(player().estadoActual, PlayerVR::enMenu);
    }
}

TEST_F(Endings, TheDeathEffectStopsGameTimeWhileCracksFadeInAndTheMusicSlowsToSilence) {
    LaunchRun(2);
    Seconds(2);
    auto& music = *player().audioSourceMusica;
    float volume = music.volume;
    // Makes sure the music is clearly audible beforehand, so that the later fall to under a tenth
    // of this volume means something.
    ASSERT_GT(volume, 0.4f);
    player().Morir();
    Frames(1);
    auto* crack = player().grietas->GetComponent<platform::MeshRenderer>();
    ASSERT_NE(crack, nullptr);
    ASSERT_NE(player().audioSourceVozGameOver->clip, nullptr);
    EXPECT_TRUE(player().audioSourceVozGameOver->isPlaying()) << "the game-over voice speaks";
    EXPECT_TRUE(player().grietas->activeSelf());
    float gameTime = Time::time();
    // Both starting values lie outside what is expected, so the first frame's comparisons can
    // pass. After that, alpha must rise and pitch must fall on every single frame.
    float lastAlpha = -1, lastPitch = 2;
    for (int i = 0; i < 140; ++i) {  // just under 2 real seconds
        Frames(1);
        EXPECT_EQ(Time::timeScale(), 0);
        float alpha = crack->sharedMaterial()->color().a;
        EXPECT_GT(alpha, lastAlpha);
        EXPECT_LT(music.pitch, lastPitch);
        lastAlpha = alpha;
        lastPitch = music.pitch;
    }
    // An exact comparison works here: with the time scale at 0, nothing is added to game time.
    EXPECT_EQ(Time::time(), gameTime);
    EXPECT_GT(lastAlpha, 0.9f);
    EXPECT_LT(music.pitch, 0.1f);
    EXPECT_LT(music.volume, volume * 0.1f);
    // Together with the 141 frames already stepped this makes about 2.96 real seconds, past the
    // 2.75 to 2.85 at which a death restores the game.
    Seconds(1);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(music.pitch, 1);
    EXPECT_FALSE(player().grietas->activeSelf());
}

TEST_F(Endings, AfterADeathTheRingIsResetAndTheCountdownIsBackForTheLevel) {
    const std::pair<int, float> cases[] = {{1, 30}, {6, 20}};
    for (auto [level, countdown] : cases) {
        SCOPED_TRACE(level);
        LaunchRun(level);
        Hold("Vertical", 1);
        // Waits for two recycling steps, so the track has really moved on before the death;
        // otherwise the checks on the first segment could pass without a reset. The limit of 20
        // seconds ends the loop if recycling does not happen.
        for (int i = 0; i < 72 * 20 && player().managerTramos->pasosDeReciclaje < 2; ++i) Frames(1);
        player().Morir();
        Seconds(3);
        EXPECT_EQ(player().estadoActual, PlayerVR::enMenu);
        EXPECT_EQ(player().segundosParaCheckPoint, countdown);
        EXPECT_EQ(player().managerTramos->tTramos[0]->position().z, 20);
        EXPECT_EQ(player().managerTramos->tTramos[0]->gameObject().name, "Tramo1");
        // Dying keeps the level that was being played.
        EXPECT_EQ(player().nivelActual, level);
    }
}

TEST_F(Endings, ACompletedLevelReturnsToTheMenuWithTheNextLevelSelected) {
    LaunchRun(1);
    Frames(5);
    player().NivelCompletado();
    Seconds(2.1);
    // The rig glides to the end spot, level with its own height.
    EXPECT_NEAR(player().transform().position().z, player().posicionDeseadaCabeza->position().z, 0.01);
    Seconds(20.9);  // 23 s in all: a level was unlocked
    EXPECT_EQ(player().estadoActual, PlayerVR::finDeNivel);
    // The switch to the menu must fall between 23.0 and 23.2 seconds after completion, about 3
    // more than for the replayed level in the event test.
    Seconds(0.2);
    EXPECT_EQ(player().estadoActual, PlayerVR::enMenu);
    EXPECT_EQ(player().nivelActual, 2);
    EXPECT_EQ(player().siguienteNivelACompletar, 2);
    // The countdown already belongs to level 2; level 1 would have 30.
    EXPECT_EQ(player().segundosParaCheckPoint, 20);
}

TEST_F(Endings, RecentringWorksOnlyInTheMenu) {
    LaunchRun(2);
    Seconds(1);
    auto before = player().transform().position();
    player().RecolocarCamara(true);
    EXPECT_EQ(player().transform().position(), before);
    // The pause counts as being in a run too, so recentring must leave the rig alone there as
    // well.
    player().ActivarDesactivarPause();
    player().RecolocarPlayer();
    EXPECT_EQ(player().transform().position(), before);
    player().ActivarDesactivarPause();
    player().Morir();
    Seconds(3);
    ASSERT_EQ(player().estadoActual, PlayerVR::enMenu);
    player().transform().setPosition({1, 0, 3});
    // The head gets an offset inside the rig, so putting the rig itself on the wanted spot would
    // not be enough. The checks compare the head's world position.
    player().cabeza->setLocalPosition({0.2f, 1.7f, 0.1f});
    player().RecolocarCamara(false);
    auto head = player().cabeza->position();
    auto want = player().posicionDeseadaCabeza->position();
    EXPECT_NEAR(head.x, want.x, 1e-4);
    EXPECT_NEAR(head.y, want.y, 1e-4);
    EXPECT_NEAR(head.z, want.z, 1e-4);
}

TEST_F(Endings, TheLevelLookWrapsWhenThereAreFewerSkiesThanLevels) {
    Launch();
    Frames(1);
    auto& skies = player().skyboxesDelNivel;
    ASSERT_GE(skies.size(), 15u);
    // Levels 1 to 15 all look different.
    for (std::size_t i = 0; i < 15; ++i)
        for (std::size_t j = i + 1; j < 15; ++j) EXPECT_NE(player().colorPrincipalDelNivel[i], player().colorPrincipalDelNivel[j]);
    // With four skies left, level 5 uses index (5 - 1) % 4 = 0 and level 8 uses 7 % 4 = 3. The
    // colours follow the same wrapped index although their lists were not shortened; the loop
    // above showed that entries 0 and 4 differ, so a mix-up would be noticed.
    skies.resize(4);
    player().nivelActual = 5;
    player().personalizarEscenarioSegunNivel();
    EXPECT_EQ(platform::RenderSettings::Current().skybox.get(), skies[0].get());
    EXPECT_EQ(player().materialSuelo->GetColor("_Color"), player().colorPrincipalDelNivel[0]);
    EXPECT_EQ(player().materialParedes->GetColor("_SpecColor"), player().colorReflejoDelNivel[0]);
    player().nivelActual = 8;
    player().personalizarEscenarioSegunNivel();
    EXPECT_EQ(platform::RenderSettings::Current().skybox.get(), skies[3].get());
}

TEST_F(Endings, TwoWeaponsOverheatSoonerAndHideTheHandles) {
    Launch();
    Frames(1);
    auto* right = player().manoDerecha->Find("Blaster");
    auto* left = player().manoIzquierda->Find("Blaster");
    auto* handle = player().manoDerecha->Find("Blaster/Recoill/Mango");
    player().CambiarEstadoDeArmas(true, true);
    EXPECT_EQ(right->gameObject().GetComponent<CrossbowShoot>()->temperaturaMaxima, 17);
    EXPECT_EQ(left->gameObject().GetComponent<CrossbowShoot>()->temperaturaMaxima, 17);
    EXPECT_FALSE(handle->gameObject().activeSelf());
    EXPECT_TRUE(left->gameObject().activeSelf());
    // The second call has to undo the first: the right weapon's limit goes from 17 back to 45 and
    // its handle shows again.
    player().CambiarEstadoDeArmas(false, true);
    EXPECT_EQ(right->gameObject().GetComponent<CrossbowShoot>()->temperaturaMaxima, 45);
    EXPECT_TRUE(handle->gameObject().activeSelf());
}

}  // namespace

namespace {

// A records service that remembers what it was told.
class RecordsProbe final : public game::testing::ServicioDeRecordsDePrueba<RecordsProbe> {
public:
    std::vector<std::string> logros;
    void MarcarLogroCompletado(const std::string& id) override { logros.push_back(id); }
};

TEST_F(Endings, ACompletionMarksTheLevelsAchievementWhenARecordsServiceExists) {
    LaunchRun(7);
    Frames(2);
    // Added before the completion because the mark is sent during that call: the list is checked
    // with no frame stepped in between. Comparing the whole list also rules out a second mark.
    auto& probe = game->world().CreateGameObject("records").AddComponent<RecordsProbe>();
    player().NivelCompletado();
    EXPECT_EQ(probe.logros, std::vector<std::string>{"Level 7"});
}

}  // namespace
