/*
 * Follows the settings from the preferences file into the running game and back to disk. Tests
 * with the game fixture write or choose a file, launch, step two frames and compare the player,
 * the menu and the mixer; reopening the file then shows what was really saved. The others work on
 * Prefs directly, on a bare world, or on the headless program run as a process. Prefs and the log
 * are shared by the whole process, so the tests choose their store first and clear the log before
 * they count lines.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "flow/Debugs.h"
#include "menu/ControladorMenu.h"
#include "menu/ManagerCalidad.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Log.h"
#include "platform/render/QualitySettings.h"
#include "platform/store/Prefs.h"
#include "platform/store/TempDir.h"
#include "score/ControladorPlayerPrefs.h"
#include "support/GameFixture.h"
#include "support/VrRunner.h"
#include "weapons/CrossbowShoot.h"

using namespace game;
using game::testing::GameFixture;
using platform::Log;
using platform::Prefs;

namespace {

namespace fs = std::filesystem;

// The temporary stream closes at the end of the statement, so the text is in the file when the
// next line opens it. Missing folders are not created.
void WriteText(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

std::size_t LinesWith(const std::string& fragment) {
    std::size_t n = 0;
    for (const auto& line : Log::Recent()) n += line.find(fragment) != std::string::npos;
    return n;
}

// Keeps the lines of failures provoked on purpose off stderr.
struct QuietLog {
    QuietLog() {
        Log::SetEcho(false);
        Log::Clear();
    }
    ~QuietLog() { Log::SetEcho(true); }
};

class Preferencias : public GameFixture {
protected:
    float Decibels(const char* name) {
        float dB = 0;
        EXPECT_TRUE(platform::AudioMixer::Current().GetFloat(name, dB));
        return dB;
    }
    ControladorMenu& menu() { return *ControladorMenu::instance; }
};

TEST_F(Preferencias, AnEmptyStoreStartsFromTheDefaults) {
    auto prefs = FreshPrefsPath();
    RunOptions o;
    o.prefsPath = prefs.string();
    Launch(o);
    Frames(2);
    EXPECT_EQ(player().nivelActual, 1);
    EXPECT_EQ(player().siguienteNivelACompletar, 1);
    EXPECT_EQ(menu().porcentajeVolumenMusica, 90);
    EXPECT_EQ(menu().porcentajeVolumenFX, 50);
    // The expected levels fit a fifth of the percentage less 10: 90 gives 8, 50 gives 0, and the
    // 60 of the next test gives 2.
    EXPECT_NEAR(Decibels("VolumenMusica"), 8, 1e-4);
    EXPECT_NEAR(Decibels("VolumenFX"), 0, 1e-4);
    EXPECT_EQ(player().sensibilidadMovimiento, 50);
    EXPECT_FALSE(player().dosArmas);
    EXPECT_EQ(player().controlDelJuego, PlayerVR::cabezaPosicion);
    // Quality ultra is written and saved at start; the spectator quality waits for a later save.
    EXPECT_EQ(platform::QualitySettings::GetQualityLevel(), ManagerCalidad::ultra);
    // Opening the file again replaces what is in memory, so the checks see just what was saved.
    Prefs::Open(prefs);
    EXPECT_EQ(Prefs::GetString("calidadGrafica"), "ultra");
    EXPECT_FALSE(Prefs::HasKey("calidadGraficaTV"));
}

TEST_F(Preferencias, StartingALevelWritesTheSettingsButSensitivityAndTwoWeaponsDoNotComeBack) {
    auto prefs = FreshPrefsPath();
    RunOptions o;
    o.prefsPath = prefs.string();
    Launch(o);
    Frames(2);
    menu().porcentajeVolumenMusica = 60;
    menu().porcentajeVolumenFX = 0;
    menu().porcentajeSensibilidad = 80;
    player().CambiarEstadoDeArmas(true, true);
    player().controlDelJuego = PlayerVR::cabezaInclinacion;
    menu().Iniciar();
    ASSERT_EQ(player().estadoActual, PlayerVR::jugando);

    Launch(o);  // the next launch
    Frames(2);
    EXPECT_EQ(menu().porcentajeVolumenMusica, 60);
    EXPECT_NEAR(Decibels("VolumenMusica"), 2, 1e-4);
    // Zero percent doesn't follow the line of the other levels, which would give -10; it mutes at
    // -80, and the voices go with the effects.
    EXPECT_EQ(Decibels("VolumenFX"), -80);
    EXPECT_EQ(Decibels("VolumenVoces"), -80);
    EXPECT_EQ(menu().porcentajeSensibilidad, 50);
    EXPECT_FALSE(player().dosArmas);
    EXPECT_EQ(player().arma->temperaturaMaxima, 45);
    EXPECT_EQ(player().controlDelJuego, PlayerVR::cabezaInclinacion);
    Prefs::Open(prefs);
    // 80 and 1 are still in the file after the second launch showed 50 and one weapon: the values
    // are saved and kept there, but not taken over by the game.
    const std::pair<const char*, int> stored[] = {{"porcentajeVolumenMusica", 60}, {"porcentajeVolumenFX", 0},
                                                   {"porcentajeSensibilidad", 80}, {"dosArmas", 1},
                                                   {"controlConCabeza", 2},      {"nivelActual", 1}};
    for (auto [key, value] : stored) EXPECT_EQ(Prefs::GetInt(key, -1), value) << key;
}

TEST(PreferenciasFront, CountsWritesUntilItSaves) {
    Prefs::UseMemoryOnly();
    auto& front = ControladorPlayerPrefs::Instance();
    // Clears writes that earlier tests in this process may have left, so the count below starts at
    // 0.
    front.ComprobarPlayerPrefSinGuardar();
    front.SetInt("RecordNivel7", 1200);
    front.SetString("Language", "English");
    EXPECT_EQ(front.playerPrefsSinSalvar, 2);
    EXPECT_EQ(Prefs::GetInt("RecordNivel7"), 1200);
    front.ComprobarPlayerPrefSinGuardar();
    EXPECT_EQ(front.playerPrefsSinSalvar, 0);
}

TEST(Calidad, TheStandaloneFlagDecidesTheEffectLevelAndTheGateFactor) {
    // `preset` is expected from the stored name and `calidad` from the flag, apart from each
    // other: with "baja" stored and the flag off, the preset is baja and calidad is muyBaja.
    struct Case {
        bool questAtFirstFrame;
        const char* stored;
        int preset, calidad;
        float factor;
    };
    // The standalone flag reads true until the build flags' first frame; a manager that starts before them sees it.
    const Case cases[] = {{true, nullptr, ManagerCalidad::ultra, ManagerCalidad::alta, 1.5f},
                          {false, nullptr, ManagerCalidad::ultra, ManagerCalidad::muyBaja, 1.0f},
                          {false, "baja", ManagerCalidad::baja, ManagerCalidad::muyBaja, 1.0f},
                          {true, "garbage", ManagerCalidad::ultra, ManagerCalidad::alta, 1.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.questAtFirstFrame);
        Prefs::UseMemoryOnly();
        if (c.stored) Prefs::SetString("calidadGrafica", c.stored);
        platform::World world;
        world.BeginBuild();
        // Creation order decides here: with Debugs made first, its first frame has already run
        // when the manager starts, and the flag reads false; made after the manager, the flag
        // still reads true.
        if (!c.questAtFirstFrame) world.CreateGameObject("Debugs").AddComponent<Debugs>();
        auto& q = world.CreateGameObject("calidad").AddComponent<ManagerCalidad>();
        if (c.questAtFirstFrame) world.CreateGameObject("Debugs").AddComponent<Debugs>();
        world.EndBuild();
        world.Step(1.0 / 72);
        EXPECT_EQ(platform::QualitySettings::GetQualityLevel(), c.preset);
        EXPECT_EQ(q.calidad, c.calidad);
        EXPECT_FLOAT_EQ(q.multiplicadorDistanciaEnFuncionDeCalidad, c.factor);
        EXPECT_EQ(platform::QualitySettings::vSyncCount, 0);
        EXPECT_EQ(platform::QualitySettings::targetFrameRate, 60);
        // The name is written back, so "garbage" and a missing value both end as "ultra" in the
        // store.
        EXPECT_EQ(Prefs::GetString("calidadGrafica"), ManagerCalidad::NombreCalidad(c.preset));
        EXPECT_EQ(q.reflectionProbeCadaFrame, c.preset >= ManagerCalidad::alta);
    }
}

TEST(ValoresGuardados, EachValueOutsideTheKeyTableIsDroppedAloneWithOneWarning) {
    // The text goes into the file as it stands, which lets a case hold a wrong type. 4294967301 is
    // 2^32 + 5 and would turn into the valid level 5 if cut to 32 bits before the range check. 3.0
    // is refused although it is whole. Keys must match exactly: RecordNivel07, RecordNivel31 and
    // NivelActual are outside the table and stay whatever they hold.
    const struct {
        const char* key;
        const char* json;
        bool kept;
    } cases[] = {
        {"nivelActual", "1", true},
        {"nivelActual", "30", true},
        {"nivelActual", "0", false},
        {"nivelActual", "31", false},
        {"nivelActual", "-1", false},
        {"nivelActual", "-2147483648", false},
        {"nivelActual", "2147483647", false},
        {"nivelActual", "3.5", false},
        {"nivelActual", "3.0", false},
        {"nivelActual", "\"5\"", false},
        {"nivelActual", "true", false},
        {"nivelActual", "null", false},
        {"nivelActual", "[5]", false},
        {"nivelActual", "4294967301", false},
        {"siguienteNivelACompletar", "31", true},
        {"siguienteNivelACompletar", "32", false},
        {"siguienteNivelACompletar", "0", false},
        {"siguienteNivelACompletar", "7.5", false},
        {"porcentajeVolumenMusica", "0", true},
        {"porcentajeVolumenMusica", "100", true},
        {"porcentajeVolumenMusica", "101", false},
        {"porcentajeVolumenMusica", "-5", false},
        {"porcentajeVolumenFX", "100", true},
        {"porcentajeVolumenFX", "101", false},
        {"porcentajeSensibilidad", "50", true},
        {"porcentajeSensibilidad", "-1", false},
        {"dosArmas", "0", true},
        {"dosArmas", "1", true},
        {"dosArmas", "2", false},
        {"dosArmas", "false", false},
        {"controlConCabeza", "3", true},
        {"controlConCabeza", "4", false},
        {"controlConCabeza", "-1", false},
        {"calidadGrafica", "\"muyBaja\"", true},
        {"calidadGrafica", "\"ultra\"", true},
        {"calidadGrafica", "\"Ultra\"", false},
        {"calidadGrafica", "\"\"", false},
        {"calidadGrafica", "4", false},
        {"calidadGraficaTV", "\"off\"", true},
        {"calidadGraficaTV", "\"high\"", false},
        {"Language", "\"English\"", true},
        {"Language", "\"Russian\"", true},
        {"Language", "\"english\"", false},
        {"Language", "\"Dutch\"", false},
        {"Language", "0", false},
        {"RecordNivel1", "0", true},
        {"RecordNivel30", "2147483647", true},
        {"RecordNivel7", "-1", false},
        {"RecordNivel7", "1500.5", false},
        {"RecordPorcentajeNivel30", "100", true},
        {"RecordPorcentajeNivel1", "101", false},
        {"RecordPorcentajeNivel1", "-1", false},
        {"RollBackPuntos", "1", true},
        {"RollBackPuntos", "2", false},
        // Keys outside the table are left as a later version wrote them.
        {"claveFutura", "3.5", true},
        {"claveFutura", "{\"a\": [1]}", true},
        {"RecordNivel31", "-5", true},
        {"RecordNivel07", "-1", true},
        {"NivelActual", "99", true},
    };
    const QuietLog quiet;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.json);
        platform::test::TempDir dir;
        const fs::path file = dir / "prefs.json";
        // Every file also holds a good record, which must survive the removal of its neighbour.
        WriteText(file, std::string("{\"RecordNivel12\": 4200, \"") + c.key + "\": " + c.json + "}");
        Prefs::Open(file);
        // Drops lines that opening the file may have written, so the count covers the validation
        // alone.
        Log::Clear();

        ControladorPlayerPrefs::ValidarValoresGuardados();
        EXPECT_EQ(Prefs::HasKey(c.key), c.kept);
        EXPECT_EQ(Log::Recent().size(), c.kept ? 0u : 1u);
        EXPECT_EQ(LinesWith(std::string("'") + c.key + "'"), c.kept ? 0u : 1u) << "the line names the key";
        EXPECT_EQ(Prefs::GetInt("RecordNivel12"), 4200) << "one bad value costs nothing else";
        // Read back by a separate parser: a dropped key must be gone from the file as well, and a
        // kept one must come back with the same value, nested objects included.
        ASSERT_TRUE(Prefs::Save());
        const auto doc = nlohmann::json::parse(std::ifstream(file));
        EXPECT_EQ(doc.contains(c.key), c.kept);
        if (c.kept) {
            EXPECT_EQ(doc[c.key], nlohmann::json::parse(c.json));
        }
    }
    Prefs::UseMemoryOnly();
}

TEST_F(Preferencias, StoredLevelsOutOfRangeNeverReachThePlayerOrTheMenu) {
    // The two values are judged apart: with 3.5 and 12 the level falls back to 1 and the next
    // level stays 12. 30 and 31 are the highest pair accepted.
    const struct {
        const char* nivel;
        const char* siguiente;
        int expectLevel, expectNext;
    } cases[] = {
        {"0", "0", 1, 1},
        {"31", "32", 1, 1},
        {"-2147483648", "-2147483648", 1, 1},
        {"2147483647", "2147483647", 1, 1},
        {"3.5", "12", 1, 12},
        {"\"7\"", "null", 1, 1},
        {"30", "31", 30, 31},
    };
    const QuietLog quiet;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.nivel) + ", " + c.siguiente);
        const auto prefs = FreshPrefsPath();
        WriteText(prefs, std::string("{\"nivelActual\": ") + c.nivel + ", \"siguienteNivelACompletar\": " +
                             c.siguiente + ", \"RecordNivel3\": 777, \"RollBackPuntos\": 1}");
        RunOptions o;
        o.prefsPath = prefs.string();
        Launch(o);
        Frames(2);
        EXPECT_EQ(player().nivelActual, c.expectLevel);
        EXPECT_EQ(player().siguienteNivelACompletar, c.expectNext);

        menu().Iniciar();
        Frames(2);
        ASSERT_EQ(player().estadoActual, PlayerVR::jugando) << "the menu starts the level it shows";
        EXPECT_EQ(player().nivelActual, c.expectLevel);
        // The clock has run for two frames since the start, hence the tolerance.
        EXPECT_NEAR(player().segundosParaCheckPoint, PlayerVR::SegundosIniciales(c.expectLevel), 0.1);

        Prefs::Open(prefs);  // what reached the disk
        // Starting the level has written this key, so it is read without a fallback. The next
        // level may be absent from the file, and then 1 stands for it.
        EXPECT_EQ(Prefs::GetInt("nivelActual"), c.expectLevel);
        EXPECT_EQ(Prefs::GetInt("siguienteNivelACompletar", 1), c.expectNext);
        EXPECT_EQ(Prefs::GetInt("RecordNivel3"), 777);
    }
}

TEST_F(Preferencias, EveryFailedSaveIsCountedInTheSummary) {
    const QuietLog quiet;
    platform::test::TempDir dir;
    WriteText(dir / "blocker", "a file where a folder should be");
    // Three places: below a regular file, where no folder can be made; at a folder, which a file
    // can't replace; and in a folder that doesn't exist yet, which the save has to create.
    const struct {
        const char* name;
        fs::path prefs;
        bool fails;
    } cases[] = {{"parent is a file", dir / "blocker" / "prefs.json", true},
                 {"folder", dir.path(), true},
                 {"fresh file", dir / "ok" / "prefs.json", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions o;
        o.prefsPath = c.prefs.string();
        Launch(o);
        Frames(2);  // the quality is saved at start
        const int atStart = nlohmann::json::parse(game->SummaryJson())["saveErrors"];
        EXPECT_EQ(atStart > 0, c.fails);
        menu().Iniciar();  // starting a level saves the settings
        ASSERT_EQ(player().estadoActual, PlayerVR::jugando) << "a lost save does not stop the game";
        const int afterStart = nlohmann::json::parse(game->SummaryJson())["saveErrors"];
        // Starting the level saves once, so a failing place adds exactly 1. The last case expects
        // 0 after two failing ones, so the count begins anew with a launch.
        EXPECT_EQ(afterStart, c.fails ? atStart + 1 : 0);
        EXPECT_EQ(afterStart, Prefs::SaveErrorCount());
    }
    EXPECT_TRUE(fs::is_regular_file(dir / "blocker")) << "left alone";
}

TEST(PreferenciasHeadless, ARunWhoseSaveFailedPrintsItsSummaryAndExitsWithStatus1) {
    platform::test::TempDir dir;
    WriteText(dir / "blocker", "x");
    fs::create_directory(dir / "folder");
    // /dev/null can be opened for writing and would swallow the data, so it has to count as a
    // failed save too.
    const struct {
        std::string prefs;
        int status;
    } cases[] = {{"/dev/null", 1},
                 {(dir / "blocker" / "prefs.json").string(), 1},
                 {(dir / "folder").string(), 1},
                 {(dir / "fresh.json").string(), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefs);
        const auto r = game::testing::RunVrRunner("--headless --start --frames 10 --seed 1 --prefs '" + c.prefs + "'");
        EXPECT_EQ(r.status, c.status) << r.out;
        // The whole output must parse as one JSON object, so any other text in it fails the test.
        // The state checked below shows that the run reached play despite the failed save.
        const auto summary = nlohmann::json::parse(r.out, nullptr, false);
        ASSERT_TRUE(summary.is_object()) << r.out;
        EXPECT_EQ(summary["state"], "jugando");
        EXPECT_EQ(summary["saveErrors"].get<int>() > 0, c.status == 1);
    }
    // A save that replaces its target by renaming could turn the device into a plain file or leave
    // a temporary file in the folder.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(fs::is_empty(dir / "folder"));
}

}  // namespace
