/*
 * Tests the score keeper Puntos at two levels. The first tests build a small world through
 * Marcador, set counters, player state and music times by hand, step to the next score cycle and
 * read the numbers and texts that come out. A changed counter reaches the score only at a cycle,
 * so checks on the score follow Ciclo() or HastaElCiclo(), and Listo() has to run before either.
 * The PuntosEnJuego tests launch the whole game instead, to check its real voice clips, an
 * autopilot run and the bests read back from the prefs file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "content/ScorePopup.h"
#include "flow/PlayerVR.h"
#include "menu/ManagerCalidad.h"
#include "menu/ManagerSonidos.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Mathf.h"
#include "platform/core/PrefabPool.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/TextMesh.h"
#include "platform/store/Prefs.h"
#include "score/LogrosRecords.h"
#include "support/ServicioDeRecordsDePrueba.h"
#include "score/Puntos.h"
#include "support/GameFixture.h"
#include "track/MonedaMultiplicador.h"

using namespace game;
using platform::Prefs;
using platform::Vector3;

namespace {

// At 72 frames a second a score cycle of 32 frames lasts about 0.44 s, and the two seconds of a
// pop-up take 144 frames.
constexpr double kFrame = 1.0 / 72;

// A records service that keeps the scores posted to it.
class RecordsDePrueba final : public game::testing::ServicioDeRecordsDePrueba<RecordsDePrueba> {
public:
    // Table name and score of each post, in the order they came; an empty list means nothing was
    // posted.
    std::vector<std::pair<std::string, int>> subidos;
    void SubirRecord(const std::string& tabla, int record) override { subidos.emplace_back(tabla, record); }
};

// The score keeper with a player standing at the origin (held still: its own countdown does not run), a sound
// manager whose music timing the test sets, the quality manager, six voices of their own and the game's pop-up.
// Store values and fields set before Listo() are there at the first frame.
struct Marcador {
    Marcador() {
        // Comes first, before the world is built and before a test writes its own bests, so the
        // stored values a test meets are the ones it set.
        Prefs::UseMemoryOnly();
        world.BeginBuild();
        player = &world.CreateGameObject("Player").AddComponent<PlayerVR>();
        platform::GameObject& managers = world.CreateGameObject("Managers");
        sonidos = &managers.AddComponent<ManagerSonidos>();
        calidad = &managers.AddComponent<ManagerCalidad>();
        puntos = &managers.AddComponent<Puntos>();
        voz = &managers.AddComponent<platform::AudioSource>();
        // The silent clips last 60 s, or 4,320 frames, longer than these tests step. A voice
        // therefore ends through Stop() or another voice, not by running out.
        for (int i = 0; i < 6; ++i) voces.push_back(platform::AudioClip::Silent("voz" + std::to_string(i), 60));
        puntos->vocesPuntos.assign(voces.begin(), voces.end());
        puntos->efectoPuntosPrefab = &ScorePopup::BuildTemplate();
        world.EndBuild();
    }
    void Listo() {
        // The first frame runs with the player enabled. After that it is off, so the position,
        // level and countdown a test sets stay as given. Quality is fixed high because at muyBaja
        // a pop-up is counted but not shown.
        world.Step(kFrame);
        player->setEnabled(false);
        calidad->calidad = ManagerCalidad::alta;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kFrame);
    }
    // Steps up to and including the next frame that recomputes the score.
    void Ciclo() {
        // Forty steps cover more than one 32-frame cycle. A step is taken before the first look,
        // so values set right after one cycle are read at the next, even though ticksSinPuntuar is
        // still 0.
        for (int i = 0; i < 40; ++i) {
            world.Step(kFrame);
            if (puntos->ticksSinPuntuar == 0) return;
        }
        // Marks the test as failed but lets it run on, so the checks after it may fail as well.
        ADD_FAILURE() << "no score cycle in 40 frames";
    }
    // The voice now playing: 0 the warning, 1..5 the cheers, -1 none.
    int Voz() const {
        // Asked first, so a clip still assigned to a stopped source is not taken for a voice being
        // heard.
        if (!voz->isPlaying()) return -1;
        for (int i = 0; i < 6; ++i)
            if (voz->clip == voces[static_cast<std::size_t>(i)]) return i;
        // A playing clip that is none of the six also reads -1.
        return -1;
    }
    // Counts by template and dereferences the field, so it must not be called once a test has set
    // efectoPuntosPrefab to null.
    int PopUpsVivos() const { return platform::PrefabPool::Current().InUse(*puntos->efectoPuntosPrefab); }
    // The pop-up of the one copy now out of the pool.
    MonedaMultiplicador* PopUpVivo() const {
        // Stays null when no copy is in use. With several out the last one visited wins, so the
        // tests call it with a single copy out.
        MonedaMultiplicador* moneda = nullptr;
        platform::PrefabPool::Current().ForEachInUse(*puntos->efectoPuntosPrefab, [&](platform::GameObject& go) {
            moneda = go.GetComponentInChildren<MonedaMultiplicador>();
        });
        return moneda;
    }

    // Owns the objects behind the raw pointers below, which are valid as long as this Marcador
    // lives. Looped tests build a new one for each case, so no counter or voice carries over.
    platform::World world;
    PlayerVR* player = nullptr;
    ManagerSonidos* sonidos = nullptr;
    ManagerCalidad* calidad = nullptr;
    Puntos* puntos = nullptr;
    platform::AudioSource* voz = nullptr;
    std::vector<std::shared_ptr<platform::AudioClip>> voces;
};

TEST(Puntos, TheScoreIsRecomputedFromTheCountersEvery32ndFrame) {
    struct Caso {
        const char* que;
        int drones, targets, esferas;
        float arcos, z;
        int puntos;
        const char* texto;
    };
    // A drone gives 60, a target 40, a sphere 20, each unit of arcosBonusObtenidos 150 and each
    // rounded segment of 20 units 80. The arch row holds 9.4 + 1 = 10.4, and 10.4 x 150 = 1560. In
    // the row with everything, z = 50 is 2.5 segments, which rounds to 2 and adds 160.
    const Caso casos[] = {
        {"two drones and a target", 2, 1, 0, 0, 0, 160, "00160"},
        {"an arch with 9.4 s left", 0, 0, 0, 9.4f + 1, 0, 1560, "01560"},
        {"a sphere", 0, 0, 1, 0, 0, 20, "00020"},
        // Segments completed round half to even: 0.5, 1.5, 2.5, 3.5 and 4.5 segments.
        {"half a segment", 0, 0, 0, 0, 10, 0, "00000"},
        {"1.5 segments", 0, 0, 0, 0, 30, 160, "00160"},
        {"2.5 segments", 0, 0, 0, 0, 50, 160, "00160"},
        {"3.5 segments", 0, 0, 0, 0, 70, 320, "00320"},
        {"4.5 segments", 0, 0, 0, 0, 90, 320, "00320"},
        {"all of it", 3, 2, 4, 0, 50, 180 + 80 + 80 + 160, "00500"},
        {"more than five digits", 2000, 0, 0, 0, 0, 120000, "120000"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        Marcador m;
        m.Listo();
        m.player->CambiarEstado(PlayerVR::jugando);
        m.puntos->dronesDestruidos = c.drones;
        m.puntos->targetsDestridos = c.targets;
        m.puntos->esferaBonusObtenidas = c.esferas;
        m.puntos->arcosBonusObtenidos = c.arcos;
        // The player started at the origin, so z is the whole distance covered.
        m.player->transform().setPosition({0, 0, c.z});
        m.Ciclo();
        EXPECT_EQ(m.puntos->puntosActuales, c.puntos);
        EXPECT_FLOAT_EQ(m.puntos->tramosCompletados, c.z / 20);
        // The text is padded with zeros to five digits but not cut, so 120000 keeps its six.
        EXPECT_EQ(m.puntos->strScore, c.texto);
        // Between cycles nothing moves, whatever the counters do.
        m.puntos->dronesDestruidos += 10;
        // For 31 frames the ten extra drones stay uncounted, and the 32nd adds 10 x 60 = 600.
        // Together the two steps pin the cycle length exactly.
        m.Frames(31);
        EXPECT_EQ(m.puntos->puntosActuales, c.puntos);
        m.Frames(1);
        EXPECT_EQ(m.puntos->puntosActuales, c.puntos + 600);
    }
}

TEST(Puntos, TheSongPercentageStaysBelow100WhilePlayingAndReaches100OnlyAtTheLevelsEnd) {
    struct Caso {
        float transcurrido;  // fraction of the track since it started
        PlayerVR::estadosDelJuego estado;
        int porcentaje;
    };
    // Outside finDeNivel the value is held between 0 and 99: 0.996 and 1.5 both read 99, the
    // latter even when dead, and a track that has yet to start (-0.2) reads 0. finDeNivel reads
    // 100 even halfway through.
    const Caso casos[] = {{0.5f, PlayerVR::jugando, 50},     {0.123f, PlayerVR::jugando, 12},
                          {0.996f, PlayerVR::jugando, 99},   {1.5f, PlayerVR::jugando, 99},
                          {-0.2f, PlayerVR::jugando, 0},     {0.5f, PlayerVR::finDeNivel, 100},
                          {1.5f, PlayerVR::muerto, 99},      {0.5f, PlayerVR::enMenu, 50}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(::testing::Message() << c.transcurrido << " in state " << c.estado);
        Marcador m;
        m.Listo();
        m.player->CambiarEstado(c.estado);
        // The cycle comes within 32 frames: less than 0.03 % of this track.
        m.sonidos->tiempoQueDuraLaMusica = 1500;
        // Puts the start 750 s in the past for 0.5, and 300 s in the future for -0.2.
        m.sonidos->tiempoDeInicioDeLaMusica = platform::Time::time() - c.transcurrido * 1500;
        m.Ciclo();
        EXPECT_EQ(m.puntos->porcentajeDeCancion, c.porcentaje);
        // In the menu the number still follows the track while the text reads 0%, so the two are
        // checked apart.
        EXPECT_EQ(m.puntos->strPorcentajeCancion, c.estado == PlayerVR::enMenu
                                                      ? "0%" : std::to_string(c.porcentaje) + "%");
    }
    // No track (nothing played yet) reads 0.
    Marcador m;
    // Neither music field is set here, so the percentage has to come out without a track length
    // from the test.
    m.Listo();
    m.player->CambiarEstado(PlayerVR::jugando);
    m.Ciclo();
    EXPECT_EQ(m.puntos->porcentajeDeCancion, 0);
}

TEST(Puntos, TheStatusStringsAndTheMenuOverride) {
    Marcador m;
    m.Listo();
    m.player->CambiarEstado(PlayerVR::jugando);
    m.puntos->dronesDestruidos = 2;
    m.player->segundosParaCheckPoint = 7.2f;
    m.Ciclo();
    EXPECT_EQ(m.puntos->strScore, "00120");
    EXPECT_EQ(m.puntos->strSegundosRestantes, "07");
    m.player->segundosParaCheckPoint = 12.5f;  // half to even
    m.Ciclo();
    EXPECT_EQ(m.puntos->strSegundosRestantes, "12");

    // Dead, the score stays as it was last shown while playing.
    m.player->CambiarEstado(PlayerVR::muerto);
    // Five drones are worth 300, so an update made while dead would show as 00300.
    m.puntos->dronesDestruidos = 5;
    m.Ciclo();
    EXPECT_EQ(m.puntos->strScore, "00120");

    // The menu shows 30 seconds for level 1 and 20 for the other two levels tried, whatever is
    // left in the countdown; the 13 set below must not appear.
    for (auto [nivel, segundos] : {std::pair{1, "30"}, std::pair{2, "20"}, std::pair{30, "20"}}) {
        m.player->CambiarEstado(PlayerVR::enMenu);
        m.player->nivelActual = nivel;
        m.player->segundosParaCheckPoint = 13;
        m.Ciclo();
        EXPECT_EQ(m.puntos->strScore, "00000") << nivel;
        EXPECT_EQ(m.puntos->strPorcentajeCancion, "0%") << nivel;
        EXPECT_EQ(m.puntos->strSegundosRestantes, segundos) << nivel;
    }
}

TEST(Puntos, TheCountdownWarningPlaysOncePerCountdownAndReArmsAbove3Seconds) {
    Marcador m;
    m.Listo();
    m.player->CambiarEstado(PlayerVR::jugando);
    // The warning goes by the rounded seconds: 3.5 rounds to the even 4 and stays silent, while
    // 3.4 becomes 3 and speaks.
    m.player->segundosParaCheckPoint = 3.5f;  // reads 4
    m.Ciclo();
    EXPECT_EQ(m.Voz(), -1);
    m.player->segundosParaCheckPoint = 3.4f;
    m.Ciclo();
    EXPECT_EQ(m.Voz(), 0);
    EXPECT_TRUE(m.puntos->avisoTiempoSonado);
    // The warning also restarts the frame count that cheers wait for. The check leaves room for
    // one tick counted since then.
    EXPECT_LE(m.puntos->ticksSinPiropos, 1);

    // Still running down: it does not play again.
    m.voz->Stop();
    // Going back up from 0.4 to 3.0 does not re-arm the warning, because 3 is not above 3.
    for (float s : {2.0f, 0.4f, 3.0f}) {
        m.player->segundosParaCheckPoint = s;
        m.Ciclo();
        EXPECT_EQ(m.Voz(), -1) << s;
    }
    // A time arch refills the countdown: the next one warns again.
    m.player->segundosParaCheckPoint = 20;
    m.Ciclo();
    // The flag clears at a cycle that sees more than 3 seconds. Without that cycle, a drop from 20
    // to 2.6 would go unwarned.
    EXPECT_FALSE(m.puntos->avisoTiempoSonado);
    m.player->segundosParaCheckPoint = 2.6f;
    m.Ciclo();
    EXPECT_EQ(m.Voz(), 0);
}

TEST(Puntos, ACheerNeedsFourPopUpsSinceTheLastAndMoreThan500FramesSinceAnyVoice) {
    Marcador m;
    m.Listo();
    m.player->CambiarEstado(PlayerVR::jugando);
    // The warning is the last voice.
    m.player->segundosParaCheckPoint = 2;
    m.Ciclo();
    ASSERT_EQ(m.Voz(), 0);
    // Lifts the countdown out of warning range, so that no second warning cuts in and restarts the
    // wait.
    m.player->segundosParaCheckPoint = 20;
    for (int i = 0; i < 4; ++i) m.puntos->InstanciarEfectoPuntos({0, 0, 5}, 30);
    // The four pop-ups are in, but the wait is not over at 500. Cycles fall every 32 frames after
    // the warning, so the first one past 500 is frame 512, where cheer 1 takes over from the
    // warning still playing.
    m.Frames(500);
    EXPECT_EQ(m.Voz(), 0);
    int frames = 500;
    // The limit of 600 ends the loop when no cheer comes, and the checks below then fail.
    while (m.Voz() == 0 && frames < 600) {
        m.Frames(1);
        ++frames;
    }
    EXPECT_EQ(m.Voz(), 1);
    EXPECT_GT(frames, 500);
    EXPECT_LE(frames, 500 + 32);
    // A cheer uses up the pop-ups counted so far, so the next one needs four new ones.
    EXPECT_EQ(m.puntos->rachaBonus, 0);

    // Three pop-ups are not enough, however long it has been; the fourth brings the next cheer.
    for (int i = 0; i < 3; ++i) m.puntos->InstanciarEfectoPuntos({0, 0, 5}, 20);
    m.voz->Stop();
    m.Frames(700);
    EXPECT_EQ(m.Voz(), -1);
    // The wait was over long ago, so the cheer comes at the very next cycle.
    m.puntos->InstanciarEfectoPuntos({0, 0, 5}, 20);
    m.Ciclo();
    EXPECT_EQ(m.Voz(), 2);

    // The cheers go round 1 to 5 and start again at 1.
    std::vector<int> orden;
    for (int i = 0; i < 5; ++i) {
        for (int k = 0; k < 4; ++k) m.puntos->InstanciarEfectoPuntos({0, 0, 5}, 20);
        // 540 frames are more than 500 plus a full cycle of 32, so each round has room for its
        // cheer. The emptied count keeps a second one from following in the same round.
        m.Frames(540);
        orden.push_back(m.Voz());
    }
    // Cheer 2 was the last one played above, so the order goes on at 3 and wraps after 5.
    EXPECT_EQ(orden, (std::vector<int>{3, 4, 5, 1, 2}));
}

TEST(Puntos, ThePopUpRisesAboveTheSpotShowsItsPointsAndAtLowestQualityOnlyCounts) {
    Marcador m;
    m.Listo();
    const Vector3 donde{1, 2, 30};
    m.puntos->InstanciarEfectoPuntos(donde, 20);
    ASSERT_EQ(m.PopUpsVivos(), 1);
    MonedaMultiplicador* moneda = m.PopUpVivo();
    ASSERT_NE(moneda, nullptr);
    // The spot (1, 2, 30) puts the pop-up at (1, 3.6, 30), read before any further frame can move
    // it.
    EXPECT_NEAR(glm::distance(moneda->transform().position(), donde + Vector3(0, 1.6f, 0)), 0, 1e-4);
    EXPECT_EQ(moneda->cantidadPuntos->text, "+20");
    // Gone after its two seconds; the same copy, back for an enemy, reads the template's own text again.
    m.Frames(2 * 72 + 2);
    ASSERT_EQ(m.PopUpsVivos(), 0);
    m.puntos->InstanciarEfectoPuntos(donde, 30);
    // The equal pointer proves that the copy was reused. A new copy would read +30 even if the old
    // +20 were never cleared.
    ASSERT_EQ(m.PopUpVivo(), moneda);
    EXPECT_EQ(moneda->cantidadPuntos->text, "+30");
    EXPECT_EQ(m.puntos->rachaBonus, 2);

    // The second pop-up is still out when the quality drops. Waiting for it to go makes the count
    // of 0 below speak for the four new calls alone.
    m.calidad->calidad = ManagerCalidad::muyBaja;
    m.Frames(2 * 72 + 2);
    for (int i = 0; i < 4; ++i) m.puntos->InstanciarEfectoPuntos(donde, 30);
    EXPECT_EQ(m.PopUpsVivos(), 0);
    // Two earlier pop-ups plus these four: the count that leads to a cheer goes on although
    // nothing is shown.
    EXPECT_EQ(m.puntos->rachaBonus, 6);

    // Without a template nothing happens at all, not even the count.
    m.puntos->efectoPuntosPrefab = nullptr;
    m.puntos->InstanciarEfectoPuntos(donde, 30);
    EXPECT_EQ(m.puntos->rachaBonus, 6);
}

TEST(Puntos, OnlyAScoreAboveTheStoredBestReplacesItAndIsPosted) {
    struct Caso {
        int esferas;  // 20 points each
        bool conServicio;
        int mejor;
        bool subido;
    };
    // 24, 25 and 26 spheres give 480, 500 and 520 against a stored 500, so the rows lie below, on
    // and above it. An equal score is no new best, and without a records service a better one is
    // still stored.
    const Caso casos[] = {{24, true, 500, false}, {25, true, 500, false}, {26, true, 520, true},
                          {26, false, 520, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(::testing::Message() << c.esferas * 20 << (c.conServicio ? " with" : " without") << " records");
        Marcador m;
        Prefs::SetInt("RecordNivel4", 500);
        Prefs::SetInt("RecordPorcentajeNivel4", 40);
        RecordsDePrueba* records = nullptr;
        if (c.conServicio) records = &m.world.CreateGameObject("Records").AddComponent<RecordsDePrueba>();
        m.Listo();
        m.player->nivelActual = 4;
        m.player->CambiarEstado(PlayerVR::jugando);
        m.puntos->esferaBonusObtenidas = c.esferas;
        m.Ciclo();
        ASSERT_EQ(m.puntos->puntosActuales, c.esferas * 20);
        // The run is closed before the reset, which sets puntosActuales back to 0.
        m.puntos->PartidaFinalizada(4, false);
        m.puntos->ReiniciarPuntos();
        // Bests are indexed by level minus one, so level 4 is at 3.
        EXPECT_EQ(m.puntos->puntosMaximosPorNivel[3], c.mejor);
        EXPECT_EQ(Prefs::GetInt("RecordNivel4"), c.mejor);
        // With no track set this run reaches 0 %, so the stored 40 stands even where the score
        // best is replaced: the two bests are kept independently.
        EXPECT_EQ(Prefs::GetInt("RecordPorcentajeNivel4"), 40);
        if (records) {
            using Subidos = std::vector<std::pair<std::string, int>>;
            const Subidos esperados = c.subido ? Subidos{{"2Leaderboard_Level_4", 520}} : Subidos{};
            EXPECT_EQ(records->subidos, esperados);
        }
    }
}

TEST(Puntos, ACompletedRunCounts100PercentAndTheEndOfARunFillsTheLastRunTextsAndClearsTheCounters) {
    Marcador m;
    std::vector<platform::TextMesh*> textos;
    // Gives one field its own TextMesh and keeps it in call order. The expected strings and the
    // indices 7 and 8 further down depend on that order.
    auto texto = [&](platform::Ref<platform::TextMesh>& campo) {
        textos.push_back(&m.world.CreateGameObject("Texto").AddComponent<platform::TextMesh>());
        campo = textos.back();
    };
    Puntos& p = *m.puntos;
    for (auto* campo : {&p.puntosUltimaPartidaTextMesh, &p.tramosCompletadosTextMesh, &p.arcosBonusObtenidosTextMesh,
                        &p.esferaBonusObtenidasTextMesh, &p.dronesDestruidosTextMesh, &p.targetsDestridosTextMesh,
                        &p.porcentajeCompletadoUltimaPartidaTextMesh, &p.puntosMaximosEnNivelActualTextMesh,
                        &p.porcentajeMaximoEnNivelActualTextMesh})
        texto(*campo);
    m.Listo();
    m.player->nivelActual = 2;
    m.player->CambiarEstado(PlayerVR::jugando);
    m.sonidos->tiempoQueDuraLaMusica = 1000;
    m.sonidos->tiempoDeInicioDeLaMusica = platform::Time::time() - 400;
    p.dronesDestruidos = 3;
    p.targetsDestridos = 1;
    p.esferaBonusObtenidas = 2;
    p.arcosBonusObtenidos = 12.5f + 15.7f;
    m.player->transform().setPosition({0, 0, 250});  // 12.5 segments
    m.Ciclo();
    // The arches add up to 28.2, and 28.2 x 150 = 4230. The 12.5 segments round to 12 and give
    // 960, so the total is 5450.
    ASSERT_EQ(p.puntosActuales, 180 + 40 + 40 + 80 * 12 + 4230);
    ASSERT_EQ(p.porcentajeDeCancion, 40);

    // The true marks the run as completed, which makes the percentage 100 although the song stood
    // at 40.
    p.PartidaFinalizada(2, true);
    p.ReiniciarPuntos();
    std::vector<std::string> leidos;
    for (auto* t : textos) leidos.push_back(t->text);
    // The menu's best texts wait for the menu to ask.
    EXPECT_EQ(leidos, (std::vector<std::string>{"05450", "x12", "x28", "x2", "x3", "x1", "100%", "", ""}));
    EXPECT_EQ(p.porcentajesMaximosPorNivel[1], 100);
    EXPECT_EQ(p.puntosMaximosPorNivel[1], 5450);
    EXPECT_EQ(Prefs::GetInt("RecordPorcentajeNivel2"), 100);
    EXPECT_EQ(Prefs::GetInt("RecordNivel2"), 5450);
    EXPECT_FALSE(p.puedoContarTiempo);
    for (int contador : {p.puntosActuales, p.dronesDestruidos, p.targetsDestridos, p.esferaBonusObtenidas,
                         p.rachaBonus, p.ticksSinPiropos})
        EXPECT_EQ(contador, 0);
    EXPECT_EQ(p.arcosBonusObtenidos, 0);
    EXPECT_EQ(p.distanciaRecorrida, 0);
    EXPECT_FLOAT_EQ(p.tramosCompletados, 12.5f);  // until the next cycle

    // Level 2 now shows the bests just made, while level 3 has none and reads as zeros.
    p.ActualizarTextosEnMenu(2);
    EXPECT_EQ(textos[7]->text, "05450");
    EXPECT_EQ(textos[8]->text, "100%");
    p.ActualizarTextosEnMenu(3);
    EXPECT_EQ(textos[7]->text, "00000");
    EXPECT_EQ(textos[8]->text, "0%");
}

// The helpers reach the score keeper through its static instance, so a test has to call Launch()
// before using them.
class PuntosEnJuego : public game::testing::GameFixture {
protected:
    Puntos& puntos() { return *Puntos::instance; }
    // Steps before it looks, so it ends on a new cycle even when ticksSinPuntuar is already 0.
    void HastaElCiclo() {
        do Frames(1);
        while (puntos().ticksSinPuntuar != 0);
    }
    // Parsing throws when the file is missing or broken, which fails the test instead of passing
    // on empty values.
    static nlohmann::json Leer(const std::filesystem::path& file) {
        std::ifstream in(file);
        return nlohmann::json::parse(in);
    }
};

TEST_F(PuntosEnJuego, TheScoreKeeperSpeaksOnItsOwnSourceOnTheVoicesGroup) {
    Launch();
    Frames(1);
    ASSERT_NE(puntos().miAudioSource, nullptr);
    // Compares addresses: the source has to sit on the score keeper's own object, not just be some
    // source in the scene.
    EXPECT_EQ(&puntos().miAudioSource->gameObject(), &puntos().gameObject());
    EXPECT_EQ(puntos().miAudioSource->outputGroup, "Voices");
    ASSERT_EQ(puntos().vocesPuntos.size(), 6u);
    for (const auto& voz : puntos().vocesPuntos) {
        ASSERT_NE(voz, nullptr);
        EXPECT_GT(voz->length(), 0.3f);
    }
    // Six different lines: the warning and five cheers.
    for (std::size_t i = 0; i < 6; ++i)
        for (std::size_t k = i + 1; k < 6; ++k) EXPECT_NE(puntos().vocesPuntos[i]->name(), puntos().vocesPuntos[k]->name());
}

TEST_F(PuntosEnJuego, ARealRunScoresByTheCountersAndItsBestsSurviveInThePrefsFileIntoANewScene) {
    const auto prefs = FreshPrefsPath();
    RunOptions o;
    o.prefsPath = prefs.string();
    o.level = 1;
    o.autopilot = true;
    o.seed = 2;
    Launch(o);
    // Allows up to 720 frames, ten seconds, for play to begin; the assertion after it catches a
    // run that never started.
    for (int i = 0; i < 72 * 10 && player().estadoActual != PlayerVR::jugando; ++i) Frames(1);
    ASSERT_EQ(player().estadoActual, PlayerVR::jugando);
    const Vector3 salida = player().transform().position();
    Seconds(20);
    ASSERT_GE(puntos().dronesDestruidos, 3);
    ASSERT_EQ(player().estadoActual, PlayerVR::jugando);
    // Between cycles the live counters can be ahead of puntosActuales, so the comparison is made
    // right on a cycle.
    HastaElCiclo();

    const Puntos& p = puntos();
    // The rig moves after the score keeper in a frame: at most one frame's travel apart.
    EXPECT_NEAR(p.distanciaRecorrida, glm::distance(salida, player().transform().position()), 0.7f);
    EXPECT_GT(p.tramosCompletados, 3);
    // Segments are rounded before the 80 is applied, but arches after the 150: 28.2 arches are
    // worth 4230, not 28 x 150 = 4200.
    const int formula = 60 * p.dronesDestruidos + 80 * platform::Mathf::RoundToInt(p.distanciaRecorrida / 20) +
                        platform::Mathf::RoundToInt(150 * p.arcosBonusObtenidos) + 20 * p.esferaBonusObtenidas +
                        40 * p.targetsDestridos;
    EXPECT_EQ(p.puntosActuales, formula);
    EXPECT_EQ(std::stoi(p.strScore), formula);
    EXPECT_EQ(p.strScore.size(), 5u);
    EXPECT_GT(p.porcentajeDeCancion, 0);
    EXPECT_LT(p.porcentajeDeCancion, 99);
    // Copied now because p refers to the live score keeper, whose counters are cleared at the end
    // of the run.
    const int puntosFinales = p.puntosActuales;
    const int porcentajeFinal = p.porcentajeDeCancion;

    player().Morir();
    Seconds(4);
    ASSERT_EQ(player().estadoActual, PlayerVR::enMenu);
    // Read while the game is still running, so the bests must have reached the disk by the time
    // the menu is back.
    const nlohmann::json guardado = Leer(prefs);
    EXPECT_EQ(guardado.value("RecordNivel1", -1), puntosFinales);
    EXPECT_EQ(guardado.value("RecordPorcentajeNivel1", -1), porcentajeFinal);
    EXPECT_EQ(guardado.value("RecordNivel2", 0), 0) << "another level's best is left alone";
    // Back in the menu the status strings read as a fresh run.
    HastaElCiclo();
    EXPECT_EQ(puntos().strScore, "00000");
    EXPECT_EQ(puntos().strPorcentajeCancion, "0%");
    EXPECT_EQ(puntos().strSegundosRestantes, "30");

    // Shares nothing with the first run's options but the prefs path; level, seed and autopilot
    // keep their defaults.
    RunOptions siguiente;
    siguiente.prefsPath = prefs.string();
    Launch(siguiente);
    Frames(2);
    ASSERT_EQ(puntos().puntosMaximosPorNivel.size(), 30u);
    EXPECT_EQ(puntos().puntosMaximosPorNivel[0], puntosFinales);
    EXPECT_EQ(puntos().porcentajesMaximosPorNivel[0], porcentajeFinal);
    EXPECT_EQ(puntos().puntosMaximosPorNivel[1], 0);
    EXPECT_EQ(puntos().dronesDestruidos, 0);
}

}  // namespace
