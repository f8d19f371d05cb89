#include <gtest/gtest.h>

#include "flow/Debugs.h"
#include "menu/ControladorMenu.h"
#include "menu/ManagerCalidad.h"
#include "platform/audio/AudioMixer.h"
#include "platform/render/QualitySettings.h"
#include "platform/store/Prefs.h"
#include "score/ControladorPlayerPrefs.h"
#include "support/GameFixture.h"
#include "weapons/CrossbowShoot.h"

using namespace game;
using game::testing::GameFixture;
using platform::Prefs;

namespace {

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
    EXPECT_NEAR(Decibels("VolumenMusica"), 8, 1e-4);
    EXPECT_NEAR(Decibels("VolumenFX"), 0, 1e-4);
    EXPECT_EQ(player().sensibilidadMovimiento, 50);
    EXPECT_FALSE(player().dosArmas);
    EXPECT_EQ(player().controlDelJuego, PlayerVR::cabezaPosicion);
    // Quality ultra is written and saved at start; the spectator quality waits for a later save.
    EXPECT_EQ(platform::QualitySettings::GetQualityLevel(), ManagerCalidad::ultra);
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
    EXPECT_EQ(Decibels("VolumenFX"), -80);
    EXPECT_EQ(Decibels("VolumenVoces"), -80);
    EXPECT_EQ(menu().porcentajeSensibilidad, 50);
    EXPECT_FALSE(player().dosArmas);
    EXPECT_EQ(player().arma->temperaturaMaxima, 45);
    EXPECT_EQ(player().controlDelJuego, PlayerVR::cabezaInclinacion);
    Prefs::Open(prefs);
    const std::pair<const char*, int> stored[] = {{"porcentajeVolumenMusica", 60}, {"porcentajeVolumenFX", 0},
                                                   {"porcentajeSensibilidad", 80}, {"dosArmas", 1},
                                                   {"controlConCabeza", 2},      {"nivelActual", 1}};
    for (auto [key, value] : stored) EXPECT_EQ(Prefs::GetInt(key, -1), value) << key;
}

TEST(PreferenciasFront, CountsWritesUntilItSaves) {
    Prefs::UseMemoryOnly();
    auto& front = ControladorPlayerPrefs::Instance();
    front.ComprobarPlayerPrefSinGuardar();
    front.SetInt("RecordNivel7", 1200);
    front.SetString("Language", "English");
    EXPECT_EQ(front.playerPrefsSinSalvar, 2);
    EXPECT_EQ(Prefs::GetInt("RecordNivel7"), 1200);
    front.ComprobarPlayerPrefSinGuardar();
    EXPECT_EQ(front.playerPrefsSinSalvar, 0);
}

TEST(Calidad, TheStandaloneFlagDecidesTheEffectLevelAndTheGateFactor) {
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
        EXPECT_EQ(Prefs::GetString("calidadGrafica"), ManagerCalidad::NombreCalidad(c.preset));
        EXPECT_EQ(q.reflectionProbeCadaFrame, c.preset >= ManagerCalidad::alta);
    }
}

}  // namespace
