/*
 * Checks how the menu's leaderboard panel turns answers of a records service into rows, colours, a
 * marker and a loading look. The service is scripted: it notes what is asked, posted and declared,
 * and answers when a test calls Responder or Subido. Abrir stores the level, launches the game and
 * adds the service before the first frame, so the panel finds it at start. The tests then read
 * texts and active flags from the scene. The player is "yo" in these answers, and the second
 * argument of Responder chooses between the single list and the combined one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "flow/Debugs.h"
#include "flow/InstanciadorPlayerSegunPlataforma.h"
#include "menu/ControladorMenu.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/TextMesh.h"
#include "platform/store/Prefs.h"
#include "score/ManagerLeaderboard.h"
#include "score/Puntos.h"
#include "score/TablaLeaderboard.h"
#include "support/GameFixture.h"
#include "support/PlataformaDePrueba.h"
#include "support/ServicioDeRecordsDePrueba.h"

using namespace game;
using game::testing::GameFixture;
using game::testing::PlataformaDePrueba;
using game::testing::ServicioDeRecordsAnotado;
using platform::Color;
using platform::TextMesh;
using platform::Transform;
using Resultados = ServicioDeRecordsAnotado::Resultados;

namespace {

constexpr Color kAmarillo{1, 0.92f, 0.016f, 1};

std::string Tabla(int nivel) { return "2Leaderboard_Level_" + std::to_string(nivel); }

// Compares red, green and blue within 1e-4 and leaves alpha out, so a faded text still counts as
// its colour.
bool MismoColor(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f;
}

// The menu of the main scene on a platform that shows the leaderboard, with (instead of the session's own) a
// records service whose answers the test gives.
class Leaderboard : public GameFixture {
protected:
    PlataformaDePrueba steam{InstanciadorPlayerSegunPlataforma::Steam};
    // Owned by the world of the running game. A new launch replaces that world, so the pointer
    // holds until the next launch and Abrir sets it again.
    ServicioDeRecordsAnotado* servicio = nullptr;

    // Launches with `nivelGuardado` stored as the selected level, all levels unlocked; the service exists before the first frame.
    void Abrir(int nivelGuardado = 1, bool conServicio = true) {
        RunOptions o;
        o.records = "off";
        o.prefsPath = FreshPrefsPath().string();
        platform::Prefs::Open(o.prefsPath);
        platform::Prefs::SetInt("nivelActual", nivelGuardado);
        platform::Prefs::SetInt("siguienteNivelACompletar", 31);  // every level playable: the stored one is taken
        ASSERT_TRUE(platform::Prefs::Save());
        Launch(o);
        servicio = conServicio ? &game->world().CreateGameObject("Records").AddComponent<ServicioDeRecordsAnotado>()
                               : nullptr;
        Frames(2);
    }
    ManagerLeaderboard& display() { return *ControladorMenu::instance->managerLeaderboard; }
    TablaLeaderboard& vista() { return *display().leaderboardMenu; }
    // True picks the rows of the combined list, false those of the single list; the tests use 13
    // rows in either, so `i` runs from 0 to 12.
    Transform& Fila(bool dosListas, int i) {
        return *(dosListas ? vista().jugadoresNo13primeros : vista().jugadores13primeros)[static_cast<std::size_t>(i)];
    }
    // The children of a row are the rank (0), the name (1) and the score (2).
    TextMesh& Texto(bool dosListas, int fila, int hijo) {
        return *Fila(dosListas, fila).GetChild(hijo)->gameObject().GetComponent<TextMesh>();
    }
    // An empty reference counts as not active, and a hidden parent is not considered.
    bool Activo(const platform::Ref<platform::GameObject>& go) { return go && go->activeSelf(); }
    bool Contenedor(bool dosListas) { return Fila(dosListas, 0).parent()->gameObject().activeSelf(); }
    bool Marca() { return vista().seleccion->gameObject().activeSelf(); }
    // All three texts must match, so a row with mixed colours is neither Amarilla nor Blanca.
    bool Amarilla(bool dosListas, int fila) {
        bool todos = true;
        for (int h = 0; h < 3; ++h) todos = todos && MismoColor(Texto(dosListas, fila, h).color, kAmarillo);
        return todos;
    }
    bool Blanca(bool dosListas, int fila) {
        bool todos = true;
        for (int h = 0; h < 3; ++h) todos = todos && MismoColor(Texto(dosListas, fila, h).color, Color::White());
        return todos;
    }
};

TEST_F(Leaderboard, AtStartItAsksForThePlayersLevelAndOnceAnsweredDeclaresEveryLevelButTheThreeAroundIt) {
    // The limits are written out instead of computed. For level 15, 14 to 16 are left out and 27
    // tables remain; for level 1 the range 0 to 2 takes away just levels 1 and 2, which leaves 28.
    const struct {
        int nivel;
        int primero, ultimo;  // the levels left out
    } casos[] = {{1, 0, 2}, {15, 14, 16}, {29, 28, 30}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nivel);
        Abrir(c.nivel);
        using Pedidas = std::vector<std::pair<std::string, int>>;
        EXPECT_EQ(servicio->pedidas, (Pedidas{{Tabla(c.nivel), 13}}));
        EXPECT_TRUE(Activo(vista().loading));
        EXPECT_FALSE(Activo(vista().tablas));
        Seconds(1);
        EXPECT_TRUE(servicio->tablasDeclaradas.empty()) << "nothing before the first answer";
        servicio->Responder({{"ana", 900, 1}}, false, Tabla(c.nivel));
        Frames(2);
        ASSERT_EQ(servicio->tablasDeclaradas.size(), 1u);
        std::set<std::string> esperadas, declaradas;
        for (int l = 1; l <= 30; ++l)
            if (l < c.primero || l > c.ultimo) esperadas.insert(Tabla(l));
        for (const auto& t : servicio->tablasDeclaradas[0]) {
            declaradas.insert(t.nombre);
            EXPECT_EQ(t.orden, LogrosRecords::OrdenTabla::descendente) << t.nombre;
        }
        EXPECT_EQ(declaradas, esperadas);
        // The sets hide duplicates; comparing the raw count finds a table declared twice.
        EXPECT_EQ(servicio->tablasDeclaradas[0].size(), esperadas.size()) << "each once";
        Seconds(1);
        servicio->Responder({{"ana", 900, 1}}, false, Tabla(c.nivel));
        Frames(2);
        EXPECT_EQ(servicio->tablasDeclaradas.size(), 1u) << "only after the first answer";
    }
}

TEST_F(Leaderboard, AnswerWithTwoEntriesOfOneNameLeavesTheLoadingLook) {
    Abrir();
    // "ana" comes at places 1 and 3. The whole answer is refused and the panel keeps its loading
    // look, yet it counts as the first answer, as primeraTablaCargada shows.
    const Resultados repetidos = {{"ana", 900, 1}, {"bea", 800, 2}, {"ana", 700, 3}, {"yo", 600, 4}, {"dan", 500, 5}};
    servicio->Responder(repetidos, false, Tabla(1));
    EXPECT_TRUE(display().primeraTablaCargada);
    EXPECT_TRUE(Activo(vista().loading));
    EXPECT_FALSE(Activo(vista().tablas));
    EXPECT_FALSE(Marca());
    EXPECT_EQ(Texto(false, 0, 1).text, "") << "no row written";

    Resultados validos = repetidos;
    validos[2].usuario = "cai";
    servicio->Responder(validos, false, Tabla(1));
    EXPECT_FALSE(Activo(vista().loading));
    EXPECT_TRUE(Activo(vista().tablas));
    EXPECT_EQ(Texto(false, 2, 1).text, "cai");
}

TEST_F(Leaderboard, ACombinedListOfEightWritesRanksInRowsZeroToSevenAndEmptiesTheRest) {
    Abrir();
    // Thirteen entries fill the list first, so that rows 8 to 12 hold old text which the shorter
    // answer has to erase.
    Resultados llena;
    for (int i = 0; i < 13; ++i) llena.push_back({"p" + std::to_string(i), 100 - i, 100 + i});
    servicio->Responder(llena, true, Tabla(1));
    ASSERT_EQ(Texto(true, 12, 1).text, "p12");

    // Ranks jump from 3 to 40: the top three are followed by the five around the player, who sits
    // at index 5 with rank 42. Rows follow the index and show the rank given in the answer.
    const Resultados ocho = {{"ana", 9000, 1}, {"bea", 8000, 2}, {"cai", 7000, 3}, {"dan", 420, 40},
                             {"eva", 410, 41}, {"yo", 400, 42},  {"fer", 390, 43}, {"gil", 380, 44}};
    servicio->Responder(ocho, true, Tabla(1));
    EXPECT_TRUE(Contenedor(true));
    EXPECT_FALSE(Contenedor(false));
    EXPECT_TRUE(Activo(vista().tablas));
    EXPECT_FALSE(Activo(vista().loading));
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        if (i < 8) {
            const auto& r = ocho[static_cast<std::size_t>(i)];
            EXPECT_EQ(Texto(true, i, 0).text, std::to_string(r.posicion));
            EXPECT_EQ(Texto(true, i, 1).text, r.usuario);
            EXPECT_EQ(Texto(true, i, 2).text, std::to_string(r.record));
            EXPECT_EQ(Amarilla(true, i), i == 5);
            EXPECT_EQ(Blanca(true, i), i != 5);
        } else {
            for (int h = 0; h < 3; ++h) EXPECT_EQ(Texto(true, i, h).text, "") << h;
        }
    }
    // The marker lies on the player's row, just behind its texts.
    ASSERT_TRUE(Marca());
    // The marker is placed relative to the player's row. Its offset lies along local y, yet its
    // world height equals the row's, so that axis is level in the world and the marker moves in
    // depth. The distance check also shows that no scale stretches the offset.
    const Transform& marca = *vista().seleccion;
    EXPECT_NEAR(marca.localPosition().x, 0, 1e-5f);
    EXPECT_NEAR(marca.localPosition().y, ManagerLeaderboard::kAlturaSeleccion, 1e-5f);
    EXPECT_NEAR(marca.position().y, Fila(true, 5).position().y, 1e-4f);
    EXPECT_NEAR(glm::distance(marca.position(), Fila(true, 5).position()), ManagerLeaderboard::kAlturaSeleccion, 1e-4f);
}

TEST_F(Leaderboard, ASingleListKeepsItsFixedRanksAndTheMarkerFollowsThePlayer) {
    Abrir();
    // The answer carries ranks 7 to 9, but the single list shows 1 to 13 as they stand in the
    // rows, even beside empty names.
    servicio->Responder({{"ana", 900, 7}, {"bea", 800, 8}, {"cai", 700, 9}}, false, Tabla(1));
    EXPECT_TRUE(Contenedor(false));
    EXPECT_FALSE(Contenedor(true));
    const char* nombres[] = {"ana", "bea", "cai"};
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Texto(false, i, 0).text, std::to_string(i + 1)) << "fixed ranks";
        EXPECT_EQ(Texto(false, i, 1).text, i < 3 ? nombres[i] : "");
        EXPECT_TRUE(Blanca(false, i));
    }
    EXPECT_FALSE(Marca()) << "the player is not on it";

    servicio->Responder({{"ana", 900, 1}, {"yo", 850, 2}, {"cai", 700, 3}}, false, Tabla(1));
    EXPECT_TRUE(Amarilla(false, 1));
    ASSERT_TRUE(Marca());
    EXPECT_NEAR(vista().seleccion->position().y, Fila(false, 1).position().y, 1e-4f);

    // The row that was yellow gets an entry of someone else, so its colour has to be put back and
    // the marker hidden.
    servicio->Responder({{"ana", 900, 1}, {"bea", 800, 2}}, false, Tabla(1));
    EXPECT_TRUE(Blanca(false, 1));
    EXPECT_FALSE(Marca());
}

TEST_F(Leaderboard, AnEntryWithANegativeRankLeavesItsRowAsItWas) {
    Abrir();
    servicio->Responder({{"ana", 900, 1}, {"bea", 800, 2}, {"yo", 700, 3}, {"dan", 600, 4}}, false, Tabla(1));
    ASSERT_TRUE(Amarilla(false, 2));
    // The entry at index 2 has rank -1 and is skipped, while the one after it is still written.
    // Row 2 therefore keeps "yo", 700 and its yellow, and the marker is hidden all the same
    // because it follows the new answer and not the old row.
    servicio->Responder({{"eva", 990, 1}, {"fer", 980, 2}, {"gil", 970, -1}, {"hal", 960, 4}}, false, Tabla(1));
    EXPECT_EQ(Texto(false, 0, 1).text, "eva");
    EXPECT_EQ(Texto(false, 1, 1).text, "fer");
    EXPECT_EQ(Texto(false, 3, 1).text, "hal");
    EXPECT_EQ(Texto(false, 2, 1).text, "yo") << "untouched";
    EXPECT_EQ(Texto(false, 2, 2).text, "700");
    EXPECT_TRUE(Amarilla(false, 2));
    EXPECT_FALSE(Marca()) << "the player's entry did not come in this answer";
}

TEST_F(Leaderboard, ATableTheServiceKeptFromEarlierIsMarkedAsSuch) {
    Abrir();
    // Has to be set before Responder, as the panel looks at it while it handles the answer.
    servicio->guardados = true;
    servicio->Responder({{"ana", 900, 1}}, false, Tabla(1));
    EXPECT_TRUE(Activo(vista().avisoResultadosGuardados));
    servicio->guardados = false;
    servicio->Responder({{"ana", 900, 1}}, false, Tabla(1));
    EXPECT_FALSE(Activo(vista().avisoResultadosGuardados));
}

TEST_F(Leaderboard, ANewBestShowsTheLoadingLookUntilThePostIsAnsweredAndTheTableComesBack) {
    Abrir();
    servicio->Responder({{"ana", 900, 1}}, false, Tabla(1));
    ASSERT_TRUE(Activo(vista().tablas));
    ControladorMenu::instance->Iniciar();
    Seconds(2);
    ASSERT_EQ(player().estadoActual, PlayerVR::jugando);
    // Ten bonus spheres lift the score to at least 200, so the run ends in a new best and a post
    // is made.
    Puntos::instance->esferaBonusObtenidas = 10;
    player().Morir();
    EXPECT_TRUE(Activo(vista().loading)) << "at once";
    EXPECT_FALSE(Activo(vista().tablas));
    ASSERT_EQ(servicio->subidos.size(), 1u);
    EXPECT_EQ(servicio->subidos[0].first, Tabla(1));
    const int puntos = servicio->subidos[0].second;
    EXPECT_GE(puntos, 200);
    Seconds(5);
    EXPECT_TRUE(Activo(vista().loading)) << "no answer yet";

    // The count is taken just before the answer, so the one extra request must come from Subido
    // itself, with no frame in between.
    const std::size_t antes = servicio->pedidas.size();
    servicio->Subido(puntos, Tabla(1));
    ASSERT_EQ(servicio->pedidas.size(), antes + 1);
    EXPECT_EQ(servicio->pedidas.back(), std::make_pair(Tabla(1), 13));
    EXPECT_TRUE(Activo(vista().loading));
    servicio->Responder({{"ana", 900, 1}, {"yo", puntos, 2}}, false, Tabla(1));
    EXPECT_TRUE(Activo(vista().tablas));
    EXPECT_FALSE(Activo(vista().loading));
    EXPECT_EQ(Texto(false, 1, 2).text, std::to_string(puntos));
    EXPECT_TRUE(Amarilla(false, 1));
}

TEST_F(Leaderboard, ItLogsWhatItShowsOnlyWhenLoggingIsOn) {
    Abrir();
    platform::Log::Clear();
    servicio->Responder({{"ana", 900, 1}, {"yo", 850, 2}}, false, Tabla(1));
    servicio->Subido(850, Tabla(1));
    EXPECT_FALSE(platform::Log::Contains("OnResultadosObtenidos"));
    EXPECT_FALSE(platform::Log::Contains("OnRecordSubido"));

    Debugs::instance->logs = true;
    servicio->Responder({{"ana", 900, 1}, {"yo", 850, 2}}, false, Tabla(1));
    servicio->Subido(850, Tabla(1));
    Debugs::instance->logs = false;
    // The first entry is two adjacent literals that join into one line; its 2 is the number of
    // entries in the answer.
    for (const char* linea : {"OnResultadosObtenidos en tabla: 2Leaderboard_Level_1 RESULTADOS: 2 Mi Nombre: yo "
                              "Lista válida:true",
                              "Mostrando resultados", "+++ USER:ana SCORE:900", "+++ USER:yo SCORE:850",
                              "OnRecordSubido", "MiRecord:850En Tabla: 2Leaderboard_Level_1"})
        EXPECT_TRUE(platform::Log::Contains(linea)) << linea;
}

TEST_F(Leaderboard, WithoutARecordsServiceTheTableSaysSoUntilOneAppears) {
    Abrir(1, false);
    EXPECT_TRUE(Activo(vista().tablas));
    EXPECT_TRUE(Activo(vista().sinServicio));
    EXPECT_FALSE(Activo(vista().loading));
    EXPECT_FALSE(Contenedor(false));
    EXPECT_FALSE(Contenedor(true));
    // The level moves on by one although no service listens: 1 to 2 here, 2 to 3 below, hence the
    // request for Tabla(3).
    ControladorMenu::instance->CambiarLeaderboard(1);
    EXPECT_TRUE(Activo(vista().sinServicio)) << "no table is coming";
    EXPECT_FALSE(Activo(vista().loading));

    // A service that comes later is listened to from the next table asked for.
    auto& tarde = game->world().CreateGameObject("Records").AddComponent<ServicioDeRecordsAnotado>();
    ControladorMenu::instance->CambiarLeaderboard(1);
    EXPECT_TRUE(Activo(vista().loading));
    Seconds(2);
    ASSERT_EQ(tarde.pedidas.size(), 1u);
    EXPECT_EQ(tarde.pedidas[0].first, Tabla(3));
    tarde.Responder({{"ana", 900, 1}}, false, Tabla(3));
    EXPECT_TRUE(Activo(vista().tablas));
    EXPECT_FALSE(Activo(vista().sinServicio));
    EXPECT_TRUE(Contenedor(false));
    EXPECT_EQ(Texto(false, 0, 1).text, "ana");
}

// A start-up sequence cut short by hiding the menu (a run started on the first frame) carries on when the menu
// shows again.
TEST_F(Leaderboard, ARunStartedOnTheFirstFrameDelaysTheFirstRequestToTheMenusReturn) {
    RunOptions o;
    o.records = "off";
    o.level = 1;
    o.start = true;
    Launch(o);
    servicio = &game->world().CreateGameObject("Records").AddComponent<ServicioDeRecordsAnotado>();
    Frames(3);
    ASSERT_EQ(player().estadoActual, PlayerVR::jugando);
    // Requests made so far, if any, are counted so that the later check proves a new one came
    // after the run had ended.
    const std::size_t alEmpezar = servicio->pedidas.size();
    player().Morir();
    Seconds(6);
    ASSERT_EQ(player().estadoActual, PlayerVR::enMenu);
    ASSERT_GT(servicio->pedidas.size(), alEmpezar);
    // Answers that request, which lets the rest of the start-up sequence run: the tables are
    // declared once, and the reaction to Subido shows that the panel listens.
    servicio->Responder({{"ana", 900, 1}}, false, Tabla(1));
    Frames(2);
    EXPECT_EQ(servicio->tablasDeclaradas.size(), 1u);
    servicio->Subido(900, Tabla(1));
    EXPECT_EQ(servicio->pedidas.back(), std::make_pair(Tabla(1), 13)) << "subscribed";
}

// The platform that shows no leaderboard: the panel goes and nothing is asked for.
class LeaderboardEnOculus : public GameFixture {
protected:
    PlataformaDePrueba oculus{InstanciadorPlayerSegunPlataforma::Oculus};
};

TEST_F(LeaderboardEnOculus, NoLeaderboardIsShownAndNothingIsAsked) {
    RunOptions o;
    o.records = "off";
    Launch(o);
    // The service is present and able to answer, so the empty lists come from the platform and not
    // from a lack of someone to ask.
    auto& servicio = game->world().CreateGameObject("Records").AddComponent<ServicioDeRecordsAnotado>();
    Frames(3);
    EXPECT_FALSE(ControladorMenu::instance->managerLeaderboard);
    EXPECT_EQ(game->world().Find("PanelLeaderboard"), nullptr);
    ControladorMenu::instance->CambiarLeaderboard(1);
    Seconds(2);
    EXPECT_TRUE(servicio.pedidas.empty());
    EXPECT_TRUE(servicio.tablasDeclaradas.empty());
}

}  // namespace
