/*
 * Drives the main menu of the launched game through its buttons and checks what each press does to
 * the player, the mixer, the quality level, the language, the leaderboard and the saved
 * preferences. The fixture launches the game in English, finds buttons by name and fires them
 * directly, without aiming. Many checks depend on timing, so the tests step the game in short
 * stretches and look at the menu in between. A second fixture starts on a platform that keeps the
 * leaderboard, and a substitute records service notes which tables are requested and when.
 */
#include <gtest/gtest.h>

#include <string>

#include "flow/InstanciadorPlayerSegunPlataforma.h"
#include "menu/BotonMenu.h"
#include "menu/ControladorMenu.h"
#include "menu/LanguageManager.h"
#include "menu/ManagerCalidad.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture.h"
#include "platform/store/Prefs.h"
#include "score/LogrosRecords.h"
#include "support/ServicioDeRecordsDePrueba.h"
#include "score/ManagerLeaderboard.h"
#include "score/TablaLeaderboard.h"
#include "support/GameFixture.h"
#include "support/PlataformaDePrueba.h"
#include "support/ScopedEnv.h"

using namespace game;
using game::testing::GameFixture;

namespace {

// The menu of the main scene, driven by its buttons' actions as the hit dispatch calls them.
class Menu : public GameFixture {
protected:
    // The texts these tests read are the English ones.
    game::testing::ScopedEnv lcAll{"LC_ALL", "en_US.UTF-8"};

    // GoogleTest runs this after the fixture's members are constructed, so the locale, and the
    // platform of the derived fixture, are already set when the game launches.
    void SetUp() override {
        Launch();
        Frames(2);
    }
    ControladorMenu& menu() { return *ControladorMenu::instance; }
    // The search also returns buttons on hidden panels, so only one that is active in the
    // hierarchy is accepted, as a player could not hit the others.
    BotonMenu& Boton(const std::string& nombre) {
        for (BotonMenu* b : player().world().FindObjectsOfType<BotonMenu>(true))
            if (b->gameObject().name == nombre && b->gameObject().activeInHierarchy()) return *b;
        ADD_FAILURE() << "no button " << nombre;
        static BotonMenu* ninguno = nullptr;
        return *ninguno;
    }
    // A shot on the button, then long enough for any button to take the next one.
    void Disparar(const std::string& nombre, bool derecha = true) {
        Boton(nombre).DisparoEnBoton(derecha);
        // 0.55 s outlasts the half second a non-destructible button needs, the longer of the two
        // waits.
        Seconds(0.55);
    }
    bool Activo(const platform::Ref<platform::GameObject>& go) { return go && go->activeInHierarchy(); }
    float Decibels(const char* name) {
        float dB = 0;
        // If the mixer does not know the name, the test is marked as failed and 0 is returned.
        EXPECT_TRUE(platform::AudioMixer::Current().GetFloat(name, dB));
        return dB;
    }
    // Reports whether the menu's source is playing at this moment. Tests stop the source first, so
    // that a sound left from an earlier press is not taken for a new click.
    bool Click() { return menu().m_audioSource && menu().m_audioSource->isPlaying(); }
};

// On a platform that shows the leaderboard: the default one removes it at the first frame.
class MenuConLeaderboard : public Menu {
protected:
    // Built before SetUp runs, so the first launch already sees this platform and the leaderboard
    // is there from the start.
    game::testing::PlataformaDePrueba steam{InstanciadorPlayerSegunPlataforma::Steam};
};

TEST_F(Menu, ThePanelShowsTheBadgeOrThePadlockAroundTheNextLevelToComplete) {
    // With level 4 next, level 3 shows the badge, level 4 neither mark and level 5 the padlock.
    player().siguienteNivelACompletar = 4;
    const struct {
        int nivel;
        bool completado, candado;
    } casos[] = {{3, true, false}, {4, false, false}, {5, false, true}};
    for (const auto& c : casos) {
        menu().ponerNivelTrucado(c.nivel);
        EXPECT_EQ(Activo(menu().nivelCompletado), c.completado) << c.nivel;
        EXPECT_EQ(Activo(menu().nivelLock), c.candado) << c.nivel;
        EXPECT_EQ(menu().textoNivel->text, "Level " + std::to_string(c.nivel));
        EXPECT_EQ(menu().textoNivelMeta->text, "Level " + std::to_string(c.nivel + 1));
        // An assertion that ends the test, because the next line indexes the list. Levels count
        // from 1 and images from 0, so level 3 uses image 2.
        ASSERT_GE(menu().imagenesNiveles.size(), static_cast<std::size_t>(c.nivel));
        EXPECT_EQ(menu().materialFoto->GetTexture("_BaseMap"), menu().imagenesNiveles[c.nivel - 1]);
    }
}

TEST_F(Menu, ALockedLevelBlinksItsPadlockThreeTimesAndStartsNothing) {
    int bloqueos = 0;
    menu().eventoNivelBloqueado.Subscribe([&](int) { ++bloqueos; });
    Disparar("BotonSiguiente");
    ASSERT_EQ(player().nivelActual, 2);
    ASSERT_TRUE(Activo(menu().nivelLock));
    // Fired directly and not through Disparar, whose wait of 0.55 s would swallow the first blinks
    // before the loop can count them.
    Boton("BotonIniciar").DisparoEnBoton(true);
    EXPECT_EQ(bloqueos, 1);
    // Three blinks of 0.05 s off, 0.2 s on; a second refusal meanwhile starts no second blink.
    int apagados = 0;
    bool antes = true;
    for (int f = 0; f < 72; ++f) {
        Frames(1);
        const bool ahora = Activo(menu().nivelLock);
        // Counts changes from visible to hidden, so a blink that stays dark for several frames
        // counts once.
        if (antes && !ahora) ++apagados;
        antes = ahora;
        // This second refusal falls while the padlock is still blinking. It must add neither a
        // blink nor another event.
        if (f == 20) menu().Iniciar();
    }
    EXPECT_EQ(apagados, 3);
    EXPECT_EQ(bloqueos, 1);
    EXPECT_TRUE(Activo(menu().nivelLock));
    EXPECT_EQ(player().estadoActual, PlayerVR::enMenu);
    EXPECT_TRUE(Activo(menu().menuSinRomper));
}

TEST_F(Menu, SelectionStopsAtBothEndsButStillClicks) {
    for (int i = 0; i < 3; ++i) Disparar("BotonAnterior");
    EXPECT_EQ(player().nivelActual, 1);
    // Sets the last level directly instead of paging through all of them.
    menu().ponerNivelTrucado(30);
    menu().m_audioSource->Stop();
    menu().Siguiente();
    EXPECT_TRUE(Click());
    EXPECT_EQ(player().nivelActual, 30);
}

TEST_F(Menu, StartingBreaksTheMenuWhichIsWholeAgainForTheNextVisit) {
    // Remembered before the start, to compare with the veil's position once the menu has been put
    // away.
    const platform::Vector3 velo = menu().goPlane->position();
    Disparar("BotonIniciar");
    ASSERT_EQ(player().estadoActual, PlayerVR::jugando);
    EXPECT_FALSE(Activo(menu().menuSinRomper));
    EXPECT_TRUE(Activo(menu().menuRoto));
    for (const auto& pieza : menu().piezasMenuRoto) EXPECT_FALSE(pieza->isKinematic);
    // Just past the 3.5 s after which the menu is put away. Its pieces must be kinematic again and
    // the veil back in place by then, because the next visit reuses the same objects.
    Seconds(3.6);
    EXPECT_FALSE(menu().gameObject().activeSelf()) << "put away 3.5 s after the start";
    EXPECT_NEAR(glm::distance(menu().goPlane->position(), velo), 0, 1e-4f) << "the veil is back behind the panel";
    EXPECT_FALSE(menu().boolMenuRoto);
    for (const auto& pieza : menu().piezasMenuRoto) EXPECT_TRUE(pieza->isKinematic);
    player().Morir();
    // Leaves time for the end of the run to lead back to the menu, which the assertion below
    // requires.
    Seconds(4);
    ASSERT_EQ(player().estadoActual, PlayerVR::enMenu);
    EXPECT_TRUE(menu().gameObject().activeInHierarchy());
    EXPECT_TRUE(Activo(menu().menuSinRomper));
    EXPECT_FALSE(Activo(menu().menuRoto));
    EXPECT_TRUE(Boton("BotonIniciar").botonSinRomper->activeSelf()) << "the start button is whole again";
}

TEST_F(Menu, TheVolumeButtonsMoveTheMixerAndTheKnobsInStepsOfFive) {
    // A reference, so later checks read the current percentage and not a copy. Six steps of 5 take
    // it from 90 to 60.
    auto& musica = menu().porcentajeVolumenMusica;
    ASSERT_EQ(musica, 90);
    for (int i = 0; i < 6; ++i) Disparar("BotonMusicaMenos");
    EXPECT_EQ(musica, 60);
    // Above 50 the music gains 0.2 dB per point, so 60 gives 10 * 0.2 = 2 dB.
    EXPECT_NEAR(Decibels("VolumenMusica"), 2, 1e-4);
    EXPECT_NEAR(menu().sliderMusica->localPosition().x, ControladorMenu::PosicionSlider(60), 1e-6);
    // Ten steps would add 50 points, so this relies on the value stopping at 100. The effects
    // buttons also set the volume of the voices, which has no button pressed here.
    for (int i = 0; i < 10; ++i) Disparar("BotonFXMas");
    EXPECT_EQ(menu().porcentajeVolumenFX, 100);
    EXPECT_NEAR(Decibels("VolumenFX"), 4, 1e-4);
    EXPECT_NEAR(Decibels("VolumenVoces"), 4, 1e-4);
    menu().m_audioSource->Stop();
    menu().CambiarVolumenFX(true);
    EXPECT_EQ(menu().porcentajeVolumenFX, 100) << "up at 100 stays at 100";
    EXPECT_TRUE(Click()) << "and still clicks";
    for (int i = 0; i < 3; ++i) Disparar("BotonSensibilidadMas");
    // Three steps of 5 end at 65, so the sensitivity starts at 50.
    EXPECT_EQ(player().sensibilidadMovimiento, 65);
}

TEST(MenuVolumen, PercentagesMapToDecibelsByTheMixerTable) {
    // The rows fit three stretches. Above 50 the music rises 0.2 dB per point and the effects
    // 0.08, so 90 gives 8 and 3.2. Below 50 both fall 0.4 dB per point, so 5 gives -18 and 1 gives
    // -19.6. Zero is a case of its own: the same slope would give -20, but the table asks for -80.
    const struct {
        int p;
        float musica, fx;
    } casos[] = {{90, 8, 3.2f}, {50, 0, 0}, {5, -18, -18}, {1, -19.6f, -19.6f}, {0, -80, -80}, {100, 10, 4}};
    for (const auto& c : casos) {
        EXPECT_NEAR(ControladorMenu::DecibelesMusica(c.p), c.musica, 1e-4) << c.p;
        EXPECT_NEAR(ControladorMenu::DecibelesFX(c.p), c.fx, 1e-4) << c.p;
    }
    // The knob's x falls as the percentage rises, from 0.0366 at 0 to -0.0366 at 100, so a change
    // of sign would mirror the slider.
    EXPECT_NEAR(ControladorMenu::PosicionSlider(0), 0.0366f, 1e-6);
    EXPECT_NEAR(ControladorMenu::PosicionSlider(100), -0.0366f, 1e-6);
}

TEST_F(Menu, WeaponAndControlButtonsSwitchModesAndTheirIndicators) {
    ASSERT_FALSE(player().dosArmas);
    EXPECT_TRUE(menu().botonUnArma.encendido);
    // Silences sounds from earlier, so that the absence of a click below means the press was
    // ignored.
    menu().m_audioSource->Stop();
    Boton("BotonUnArma").DisparoEnBoton(true);
    EXPECT_FALSE(Click()) << "the mode already on does nothing";
    Disparar("BotonDosArmas", false);
    EXPECT_TRUE(player().dosArmas);
    EXPECT_TRUE(menu().botonDosArmas.encendido);
    EXPECT_FALSE(menu().botonUnArma.encendido);
    EXPECT_TRUE(menu().botonDosArmas.botonEncendido->activeSelf());
    EXPECT_FALSE(menu().botonDosArmas.botonApagado->activeSelf());

    Disparar("BotonRotacionCabeza");
    EXPECT_EQ(player().controlDelJuego, PlayerVR::cabezaInclinacion);
    EXPECT_TRUE(menu().botonRotacionCabeza.encendido);
    EXPECT_FALSE(menu().botonMovimientoCabeza.encendido);
    // Must be set before the press: the button chooses between the stick and the foot controller
    // at the moment it is hit.
    player().rudderConectado = true;
    Disparar("BotonMovimientoMando");
    EXPECT_EQ(player().controlDelJuego, PlayerVR::rudder3D) << "the stick is the foot controller when one is there";
    EXPECT_TRUE(menu().botonMovimientoMando.encendido);

    Disparar("BotonIniciar");
    ASSERT_EQ(player().estadoActual, PlayerVR::jugando);
    // Called directly, because the start has broken the menu and its buttons are no longer there
    // to be found.
    menu().CambiarEstadoControles(PlayerVR::cabezaPosicion);
    EXPECT_EQ(player().controlDelJuego, PlayerVR::rudder3D) << "no changes during a run";
}

TEST_F(Menu, TheQualityButtonOnlyCyclesTheUpperLevelsAndWaitsForApply) {
    ManagerCalidad& q = *ManagerCalidad::instance;
    ASSERT_EQ(q.calidad, ManagerCalidad::muyBaja) << "no headset: the lowest level";
    EXPECT_FALSE(Activo(menu().botonAplicarCalidad));
    Disparar("BotonCalidad");
    EXPECT_EQ(q.calidad, ManagerCalidad::muyBaja);
    EXPECT_TRUE(Activo(menu().botonAplicarCalidad)) << "the apply button shows all the same";
    // The button does not lead out of the lowest level, so the test enters the cycle by hand. From
    // normal it goes to alta, then ultra, then back to normal.
    q.calidad = ManagerCalidad::normal;
    const int siguientes[] = {ManagerCalidad::alta, ManagerCalidad::ultra, ManagerCalidad::normal};
    for (int esperado : siguientes) {
        Disparar("BotonCalidad");
        EXPECT_EQ(q.calidad, esperado);
    }
    EXPECT_EQ(menu().textoGraphics->text, "Normal");
    Disparar("BotonAplicarCalidad");
    EXPECT_FALSE(Activo(menu().botonAplicarCalidad));
    // The level is stored as a word and not as its number, so renaming it would orphan saved
    // settings.
    EXPECT_EQ(platform::Prefs::GetString("calidadGrafica"), "normal");

    const int tv[] = {ManagerCalidad::off, ManagerCalidad::on, ManagerCalidad::off};
    ASSERT_EQ(q.calidadTV, ManagerCalidad::on);
    // Three presses starting from on give off, on, off, so the value saved last is "off".
    for (int esperado : tv) {
        Disparar("BotonCalidadTV");
        EXPECT_EQ(q.calidadTV, esperado) << "without the storefront build, on goes to off";
    }
    EXPECT_EQ(platform::Prefs::GetString("calidadGraficaTV"), "off");
}

TEST_F(Menu, TheLanguageButtonGoesRoundElevenLanguagesAndEveryTextFollows) {
    ASSERT_EQ(LanguageManager::instance().idiomaActual, "English");
    const platform::TextMesh* inicio = nullptr;
    // Text objects called "Texto" may sit under other buttons too, so the one wanted is picked by
    // its grandparent's name.
    for (auto* t : player().world().FindObjectsOfType<platform::TextMesh>())
        if (t->gameObject().name == "Texto" && t->gameObject().transform().parent()->parent()->gameObject().name ==
                                                   "BotonIniciar")
            inicio = t;
    ASSERT_TRUE(inicio);
    EXPECT_EQ(inicio->text, "Start");
    Disparar("BotonIdioma");
    EXPECT_EQ(LanguageManager::instance().idiomaActual, "Spanish");
    EXPECT_EQ(platform::Prefs::GetString("Language"), "Spanish");
    // The expected words come from the language tables and not from literals, so rewording a
    // translation does not break the test.
    EXPECT_EQ(menu().textoIdioma->text, LanguageManager::instance().DameTexto("Spanish"));
    EXPECT_EQ(menu().textoNivel->text, LanguageManager::instance().DameTexto("#level") + " 1");
    EXPECT_EQ(menu().textoNivelMeta->text, LanguageManager::instance().DameTexto("#level") + " 2");
    EXPECT_EQ(inicio->text, LanguageManager::instance().DameTexto("#start"));
    // Needed beside the comparison above, which would also hold if the table returned the English
    // word for Spanish.
    EXPECT_NE(inicio->text, "Start");
    // One press has been made already, so ten more complete the round of eleven and must end on
    // English again.
    for (int i = 0; i < 10; ++i) Disparar("BotonIdioma");
    EXPECT_EQ(LanguageManager::instance().idiomaActual, "English");
    EXPECT_EQ(inicio->text, "Start");
    EXPECT_EQ(menu().textoNivel->text, "Level 1");
}

TEST_F(Menu, ADebugLevelKeyLetsEveryLevelStart) {
    // The key selects level 5 and turns on modoDios, which is what lets a level that is still
    // locked start.
    Tap("F5");
    Frames(2);
    EXPECT_EQ(player().nivelActual, 5);
    EXPECT_TRUE(menu().modoDios);
    Disparar("BotonIniciar");
    EXPECT_EQ(player().estadoActual, PlayerVR::jugando);
}

TEST_F(MenuConLeaderboard, LeaderboardPagingStaysWithinTheLevels) {
    for (int i = 0; i < 3; ++i) Disparar("BotonLeaderboardAnterior");
    EXPECT_EQ(menu().ultimoNivelQuePediTabla, 1);
    // Paging back three times stays at level 1, so four steps forward reach level 5. Steps counted
    // below 1 would end lower.
    for (int i = 0; i < 4; ++i) Disparar("BotonLeaderboardSiguiente");
    EXPECT_EQ(menu().ultimoNivelQuePediTabla, 5);
    EXPECT_EQ(menu().textoNivelLeaderboard->text, "Level 5");
}

TEST_F(Menu, AStartDuringACelebrationThatCannotBeInterruptedWritesTheSettingsOnly) {
    // Lowers the music from 90 to 85, so there is a changed setting for Iniciar to save.
    menu().CambiarVolumenMusica(false);
    player().estadoActual = PlayerVR::finDeNivel;
    player().puedoInterrumpirCelebracion = false;
    menu().Iniciar();
    EXPECT_EQ(player().estadoActual, PlayerVR::finDeNivel);
    // The default of -1 would show that nothing was written. Saving therefore comes before the
    // check that refuses the start.
    EXPECT_EQ(platform::Prefs::GetInt("porcentajeVolumenMusica", -1), 85);
    EXPECT_TRUE(Activo(menu().menuSinRomper));
}

}  // namespace

namespace {

TEST_F(Menu, TheUnlockAnimationLiftsThePictureThrowsThePadlockAndSettlesBack) {
    platform::Transform& foto = *menu().imagenNivel;
    // Copies of the resting pose. The picture is moved and scaled in place, so it has to be
    // brought back to exactly these values.
    const platform::Vector3 p0 = foto.localPosition(), s0 = foto.localScale();
    int desbloqueos = 0;
    menu().eventoDesbloqueo.Subscribe([&](int) { ++desbloqueos; });
    menu().IniciarAnimacionDesbloqueo();
    EXPECT_EQ(desbloqueos, 1);
    EXPECT_TRUE(menu().sndDesbloquearCandado && menu().sndDesbloquearCandado->isPlaying());
    // The waits add up: 1.3 s for the lifted picture, 1.8 s for the flying padlock, 3 s for the
    // lock being gone and 5 s for everything at rest. Changing one length in the animation can
    // shift several of these checks.
    Seconds(1.3);
    EXPECT_GT(foto.localScale().x, s0.x + 0.25f) << "lifted and grown";
    EXPECT_LT(foto.localPosition().z, p0.z - 0.1f) << "towards the player";
    EXPECT_TRUE(Activo(menu().nivelLock));
    Seconds(0.5);
    ASSERT_TRUE(menu().candado->activeSelf()) << "the padlock flies";
    Seconds(1.2);
    EXPECT_FALSE(Activo(menu().nivelLock)) << "the lock is gone";
    Seconds(2);
    EXPECT_NEAR(glm::distance(foto.localPosition(), p0), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(foto.localScale(), s0), 0, 1e-4f);
    EXPECT_FALSE(menu().candado->activeSelf());
    // The padlock must hang under the lock object again, or a second unlocking would start from
    // wherever the last flight left it.
    EXPECT_EQ(menu().candado->transform().parent(), &menu().nivelLock->transform()) << "ready for the next time";
}

}  // namespace

namespace {

// A records service that only notes the tables asked for, with the game time of each request.
class TablasPedidas final : public game::testing::ServicioDeRecordsDePrueba<TablasPedidas> {
public:
    std::vector<std::pair<std::string, float>> pedidas;
    void ObtenerResultadosAlrededorMioConTop(const std::string& tabla, int n) override {
        EXPECT_EQ(n, 13);
        // The game time is kept with the name, so a test can measure how long after the last page
        // the request came.
        pedidas.emplace_back(tabla, platform::Time::time());
    }
};

TEST_F(MenuConLeaderboard, FastLeaderboardPagingAsksForOneTableOneAndAHalfSecondsAfterTheLastPage) {
    // Added before the first page is turned, so that the requests made by paging arrive here.
    auto& records = player().world().CreateGameObject("Records").AddComponent<TablasPedidas>();
    const TablaLeaderboard& tabla = *menu().managerLeaderboard->leaderboardMenu;
    float ultima = 0;
    for (int i = 0; i < 5; ++i) {
        // Each page restarts the wait. Five pages 0.2 s apart lead from level 1 to level 6, but
        // only the last may produce a request.
        menu().CambiarLeaderboard(1);
        ultima = platform::Time::time();
        Seconds(0.2);
    }
    // The loading sign replaces the tables as soon as paging starts, so rows of another level are
    // not shown under the new title.
    EXPECT_TRUE(tabla.loading->activeSelf());
    EXPECT_FALSE(tabla.tablas->activeSelf());
    EXPECT_EQ(menu().textoNivelLeaderboard->text, "Level 6");
    // With the 0.2 s that ended the loop this makes 1.3 s since the last page, still short of 1.5
    // s. The next 0.3 s carry it past.
    Seconds(1.1);
    EXPECT_TRUE(records.pedidas.empty()) << "nothing until 1.5 s after the last page";
    Seconds(0.3);
    ASSERT_EQ(records.pedidas.size(), 1u);
    EXPECT_EQ(records.pedidas[0].first, "2Leaderboard_Level_6");
    EXPECT_NEAR(records.pedidas[0].second - ultima, 1.5f, 0.05f);
    Seconds(2);
    EXPECT_EQ(records.pedidas.size(), 1u);

    // A level chosen in the menu takes the leaderboard to it, and a run's end asks for the level played.
    Disparar("BotonSiguiente");
    EXPECT_EQ(menu().textoNivelLeaderboard->text, "Level 2");
    // Together with the 0.55 s inside Disparar this is more than 2 s after the selection, enough
    // for the delayed request.
    Seconds(1.5);
    ASSERT_EQ(records.pedidas.size(), 2u);
    EXPECT_EQ(records.pedidas[1].first, "2Leaderboard_Level_2");
    // Level 2 is still locked at this point, and without this the start would be refused.
    menu().modoDios = true;
    Disparar("BotonIniciar");
    player().Morir();
    // Checked with no frame in between, so the request at the end of a run is sent at once,
    // without the 1.5 s wait used for paging.
    ASSERT_EQ(records.pedidas.size(), 3u);
    EXPECT_EQ(records.pedidas[2].first, "2Leaderboard_Level_2");
}

}  // namespace

namespace {

TEST_F(Menu, TheQuitButtonEndsTheSessionAtTheEndOfItsFrame) {
    // Fired directly, because Disparar would go on to run frames before the request could be
    // checked.
    Boton("BotonSalir").DisparoEnBoton(true);
    EXPECT_TRUE(platform::Application::quitRequested());
    // The frame count is taken after the request, so an unchanged count proves that Frames no
    // longer advances the game.
    const long long antes = game->frames();
    Frames(10);
    EXPECT_EQ(game->frames(), antes) << "no frame after the quit";
    Launch();
    // The request is read through a static call and not from the game object, so a launch has to
    // clear it or the new session would not run a frame.
    EXPECT_FALSE(platform::Application::quitRequested()) << "a new session starts without it";
}

}  // namespace
