#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <unistd.h>
#include <sstream>
#include <string>

#include "content/LoadingScene.h"
#include "content/MainScene.h"
#include "flow/Debugs.h"
#include "flow/InstanciadorPlayerSegunPlataforma.h"
#include "menu/LanguageManager.h"
#include "menu/TraducirEsteTexto.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/Image.h"
#include "platform/render/TextMesh.h"
#include "platform/store/Prefs.h"
#include "platform/store/Resources.h"
#include "platform/store/SceneManager.h"
#include "score/CargaInicialPC.h"
#include "score/ControladorPlayerPrefs.h"
#include "support/PlataformaDePrueba.h"
#include "support/ServicioDeRecordsDePrueba.h"

using namespace game;
using game::testing::ServicioDeRecordsAnotado;
using platform::Prefs;
using platform::SceneManager;
using platform::Time;

namespace {

// Time moves only in these steps, so a deadline can be overshot by up to a frame; the 1.5 * kFrame
// margins below allow for that and for rounding.
constexpr double kFrame = 1.0 / 72;

std::string Tabla(int nivel) { return "2Leaderboard_Level_" + std::to_string(nivel); }

// A fresh World running the loading scene, optionally with a records service made before it (kept across scene
// changes, as the one the game makes is), and a stand-in main scene that only counts its loads.
struct Carga {
    // The service and the optional Debugs object are made before the scene loads, so the scene
    // finds them from its first frame.
    explicit Carga(bool conServicio, bool logs = false) {
        LanguageManager::Reiniciar();
        LoadingScene::Register();
        // Replaces the real builder for as long as no session registers it again.
        SceneManager::Register(CargaInicialPC::kEscenaSiguiente, [cargas = principales](platform::World& w) {
            ++*cargas;
            w.CreateGameObject("EscenaPrincipal");
        });
        if (logs) world->CreateGameObject("Debugs").AddComponent<Debugs>().logs = true;
        if (conServicio) {
            platform::GameObject& go = world->CreateGameObject("Records");
            go.keepAcrossScenes = true;
            servicio = &go.AddComponent<ServicioDeRecordsAnotado>();
        }
        SceneManager::LoadScene(LoadingScene::kName);
        carga = world->FindObjectOfType<CargaInicialPC>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Step(kFrame);
    }
    // Rounds to whole frames: 2 s is 144 steps.
    void Seconds(double s) { Frames(static_cast<int>(std::lround(s / kFrame))); }
    // -1 means there is no bar to read, which a test can tell from an empty bar at 0.
    float Fill() const { return carga && carga->loadingImage ? carga->loadingImage->fillAmount : -1; }
    bool EnPrincipal() const { return SceneManager::activeScene() == CargaInicialPC::kEscenaSiguiente; }

    std::unique_ptr<platform::World> world = std::make_unique<platform::World>();
    ServicioDeRecordsAnotado* servicio = nullptr;
    // Turns false once the component is destroyed with its scene, so it can be tested after the
    // change.
    platform::Ref<CargaInicialPC> carga;
    std::shared_ptr<int> principales = std::make_shared<int>(0);
};

class CargaInicial : public ::testing::Test {
protected:
    void SetUp() override { Prefs::UseMemoryOnly(); }
    // One test opens a real prefs file, so the store goes back to memory here before another test
    // runs.
    void TearDown() override {
        LanguageManager::Reiniciar();
        Prefs::UseMemoryOnly();
    }
};

TEST_F(CargaInicial, TheTablesAroundTheStoredLevelAreDeclaredAtOnce) {
    const struct {
        // The range is two levels either side of the stored one, kept within 1..30: 15 gives
        // 13..17, 2 gives 1..4 and 29 gives 27..30.
        int guardado, minimo, maximo;
    } casos[] = {{1, 1, 3}, {2, 1, 4}, {15, 13, 17}, {29, 27, 30}, {30, 28, 30}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.guardado);
        Prefs::UseMemoryOnly();
        Prefs::SetInt("nivelActual", c.guardado);
        platform::Log::Clear();
        // Logging is on in a single case, so the same two log checks below prove both that the
        // lines appear and that they stay away.
        const bool logs = c.guardado == 29;
        Carga s(true, logs);
        ASSERT_TRUE(s.carga);
        s.Frames(1);
        EXPECT_EQ(s.servicio->logrosInicializados, 1);
        ASSERT_EQ(s.servicio->tablasDeclaradas.size(), 1u);
        const auto& tablas = s.servicio->tablasDeclaradas[0];
        ASSERT_EQ(static_cast<int>(tablas.size()), c.maximo - c.minimo + 1);
        for (int i = 0; i < static_cast<int>(tablas.size()); ++i) {
            EXPECT_EQ(tablas[static_cast<std::size_t>(i)].nombre, Tabla(c.minimo + i));
            EXPECT_EQ(tablas[static_cast<std::size_t>(i)].orden, LogrosRecords::OrdenTabla::descendente);
        }
        EXPECT_EQ(s.carga->cantidadTablasACargar, c.maximo - c.minimo + 1);
        EXPECT_EQ(s.carga->tablasCargadas, 0);
        EXPECT_FLOAT_EQ(s.Fill(), 0);
        s.servicio->Encontrada(Tabla(c.minimo));
        EXPECT_EQ(s.carga->tablasCargadas, 1);
        // Each table found is worth an equal share of the bar: a third for level 1 with its three
        // tables, a fifth for level 15.
        EXPECT_FLOAT_EQ(s.carga->fillDeseado, 1.0f / static_cast<float>(c.maximo - c.minimo + 1));
        std::ostringstream inicial;
        inicial << "inicial: " << c.guardado << " min: " << c.minimo << " max: " << c.maximo
                << " cantidad: " << c.maximo - c.minimo + 1;
        EXPECT_EQ(platform::Log::Contains(inicial.str()), logs);
        EXPECT_EQ(platform::Log::Contains("1 Tabla " + Tabla(c.minimo) + " cargada"), logs);
        // One table found leaves the bar at a third at most, so the scene is still waiting here
        // and would have had time to ask again.
        s.Seconds(2);
        EXPECT_EQ(s.servicio->tablasDeclaradas.size(), 1u) << "once";
    }
}

// When the main scene comes: as soon as the bar shows 90 %, ten seconds after the request while no table has
// come, sixty seconds after it at the latest. The full bar shows for half a second first.
TEST_F(CargaInicial, ItMovesOnAtNinetyPercentAtTenSecondsWithoutTablesAndAtSixtyAtTheLatest) {
    const struct {
        int halladas;  // of the 5 tables around level 15, found at the first frame
        // Four tables of five fill the bar to 0.8, short of 0.9, so that case waits the full sixty
        // seconds. A single table is enough to rule out the ten-second exit. With all five the bar
        // still takes a moment to climb, hence the lower bound of 0.3 s.
        double desde, hasta;  // seconds after the request within which the scene load begins
    } casos[] = {{5, 0.3, 0.6}, {0, 10, 10 + 1.5 * kFrame}, {1, 60, 60 + 1.5 * kFrame}, {4, 60, 60 + 1.5 * kFrame}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.halladas);
        Prefs::SetInt("nivelActual", 15);
        Carga s(true);
        // The request goes out on this first frame; tables can be answered only after it.
        s.Frames(1);
        for (int i = 0; i < c.halladas; ++i) s.servicio->Encontrada(Tabla(13 + i));
        float antes = 0;
        // The 70 s cap lies beyond the latest deadline, so a scene that never moves on fails the
        // assertion below and does not hang the test.
        while (!s.carga->cargandoEscena && Time::time() - s.carga->inicioCarga < 70) {
            // Read before each step, so after the loop it holds the fill from the frame before the
            // load began, which must still be under 0.9.
            antes = s.Fill();
            s.Frames(1);
        }
        ASSERT_TRUE(s.carga->cargandoEscena);
        const double momento = Time::time() - s.carga->inicioCarga;
        EXPECT_GE(momento, c.desde);
        EXPECT_LE(momento, c.hasta);
        EXPECT_EQ(antes < 0.9f, true) << "not before";
        EXPECT_FLOAT_EQ(s.Fill(), 1);
        const float comienzo = Time::time();
        while (!s.EnPrincipal() && Time::time() - comienzo < 2) s.Frames(1);
        ASSERT_TRUE(s.EnPrincipal());
        EXPECT_NEAR(Time::time() - comienzo, CargaInicialPC::kPausaFinal, 1.5 * kFrame);
        EXPECT_EQ(*s.principales, 1);
        EXPECT_FALSE(s.carga) << "the loading scene is gone";
        EXPECT_EQ(LogrosRecords::instance.get(), s.servicio) << "the service lives on";
        // A further second shows that the load is not asked for twice.
        s.Seconds(1);
        EXPECT_EQ(*s.principales, 1);
    }
}

// With no service there is no request to count from, so the wait is measured on the World's clock
// from zero.
TEST_F(CargaInicial, WithoutAServiceItOnlyResetsTheBestsAndMovesOnTenSecondsAfterTheStart) {
    Carga s(false);
    s.Frames(1);
    EXPECT_EQ(Prefs::GetInt("RollBackPuntos"), 1);
    while (!s.EnPrincipal() && Time::time() < 12) s.Frames(1);
    ASSERT_TRUE(s.EnPrincipal());
    EXPECT_GE(Time::time(), CargaInicialPC::kEsperaSinServicio);
    EXPECT_LE(Time::time(), CargaInicialPC::kEsperaSinServicio + 1.5 * kFrame);
    EXPECT_EQ(*s.principales, 1);
}

TEST_F(CargaInicial, TheBestsAreResetOncePerInstallationAndNotSavedByIt) {
    const auto archivo = std::filesystem::path(::testing::TempDir()) /
                         ("carga-inicial-" + std::to_string(::getpid()) + ".json");
    std::filesystem::remove(archivo);
    Prefs::Open(archivo);
    Prefs::SetInt("RecordNivel5", 700);
    Prefs::SetInt("RecordPorcentajeNivel5", 60);
    Prefs::SetInt("RecordNivel30", 12);
    Prefs::SetInt("RecordPorcentajeNivel30", 80);
    // Puts the old bests on disk, so the file can later show whether the reset was saved.
    ASSERT_TRUE(Prefs::Save());
    {
        Carga s(false);
        s.Frames(1);
    }
    EXPECT_EQ(Prefs::GetInt("RollBackPuntos"), 1);
    // All thirty levels get a key, including those that had none; the fallback of -1 tells a
    // missing key from a stored 0.
    for (int n = 1; n <= 30; ++n) {
        EXPECT_TRUE(Prefs::HasKey("RecordNivel" + std::to_string(n))) << n;
        EXPECT_EQ(Prefs::GetInt("RecordNivel" + std::to_string(n), -1), 0) << n;
        EXPECT_EQ(Prefs::GetInt("RecordPorcentajeNivel" + std::to_string(n), -1), 0) << n;
    }
    std::ifstream en(archivo);
    const std::string enDisco((std::istreambuf_iterator<char>(en)), std::istreambuf_iterator<char>());
    EXPECT_EQ(enDisco.find("RollBackPuntos"), std::string::npos) << "it reaches disk with the next save";
    // The old best of level 5 is still in the file: the reset has changed only the values in
    // memory.
    EXPECT_NE(enDisco.find("700"), std::string::npos);

    // RollBackPuntos is already 1, so the second start must leave this new best alone, this time
    // with a service present.
    Prefs::SetInt("RecordNivel5", 900);
    {
        Carga s(true);
        s.Frames(1);
    }
    EXPECT_EQ(Prefs::GetInt("RecordNivel5"), 900) << "not twice";
    std::filesystem::remove(archivo);
}

TEST_F(CargaInicial, EveryCaptionOfTheLoadingSceneIsInEveryLanguage) {
    Carga s(false);
    std::set<std::string> claves;
    // Inactive objects are searched too. A caption with no textoOriginal uses its mesh's text as
    // the key.
    for (auto* t : s.world->FindObjectsOfType<TraducirEsteTexto>(true))
        claves.insert(t->textoOriginal.empty() ? t->gameObject().GetComponent<platform::TextMesh>()->text
                                               : t->textoOriginal);
    // Makes sure the search found something; with no keys the loops below would pass without
    // checking anything.
    ASSERT_TRUE(claves.contains("#loading"));
    for (std::string_view idioma : ControladorPlayerPrefs::kIdiomas) {
        // A new table for each language, so a key read from one cannot hide its absence from
        // another.
        std::map<std::string, std::string, std::less<>> tabla;
        LanguageManager::LeerEntradas(platform::Resources::LoadText("Language/" + std::string(idioma)), idioma, tabla);
        for (const std::string& clave : claves) EXPECT_TRUE(tabla.contains(clave)) << idioma << " lacks " << clave;
    }
}

// The whole start-up: the loading scene declares the five (here four) tables around the stored level, the main
// scene's leaderboard asks for that level and, once answered, declares the rest.
TEST_F(CargaInicial, ThenTheMainScenesLeaderboardDeclaresTheLevelsTheLoadingSceneLeftOut) {
    game::testing::PlataformaDePrueba steam{InstanciadorPlayerSegunPlataforma::Steam};
    Prefs::SetInt("nivelActual", 29);
    Prefs::SetInt("siguienteNivelACompletar", 30);
    auto world = std::make_unique<platform::World>();
    LanguageManager::Reiniciar();
    MainScene::Settings ajustes;
    ajustes.silentMusic = true;
    MainScene::Register(ajustes);
    LoadingScene::Register();
    platform::GameObject& go = world->CreateGameObject("Records");
    // Keeps the service alive through the scene change, which also keeps the `servicio` reference
    // below valid.
    go.keepAcrossScenes = true;
    auto& servicio = go.AddComponent<ServicioDeRecordsAnotado>();
    SceneManager::LoadScene(LoadingScene::kName);
    world->Step(kFrame);
    ASSERT_EQ(servicio.tablasDeclaradas.size(), 1u);
    // Answering all four tables fills the bar, so the scene moves on well within the three seconds
    // allowed.
    for (const auto& t : servicio.tablasDeclaradas[0]) servicio.Encontrada(t.nombre);
    for (int i = 0; i < 72 * 3 && SceneManager::activeScene() != MainScene::kName; ++i) world->Step(kFrame);
    ASSERT_EQ(SceneManager::activeScene(), MainScene::kName);
    for (int i = 0; i < 3; ++i) world->Step(kFrame);
    using Pedidas = std::vector<std::pair<std::string, int>>;
    // Until this request is answered the leaderboard declares nothing; the answer sent next is
    // what brings the second declaration.
    EXPECT_EQ(servicio.pedidas, (Pedidas{{Tabla(29), 13}}));
    servicio.Responder({{"ana", 900, 1}}, false, Tabla(29));
    for (int i = 0; i < 3; ++i) world->Step(kFrame);
    ASSERT_EQ(servicio.tablasDeclaradas.size(), 2u);
    std::map<std::string, int> veces;
    for (const auto& lista : servicio.tablasDeclaradas)
        for (const auto& t : lista) ++veces[t.nombre];
    for (int n = 1; n <= 30; ++n) {
        // The loading scene took 27..30, the leaderboard every level but 28..30.
        const int esperadas = (n >= 27 ? 1 : 0) + (n < 28 ? 1 : 0);
        EXPECT_EQ(veces[Tabla(n)], esperadas) << n;
    }
    world.reset();
    LanguageManager::Reiniciar();
}

}  // namespace
