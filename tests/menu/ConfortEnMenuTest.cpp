/*
 * Checks that the two comfort settings, vignette and seated mode, go from a shot at their button
 * into the game state, the button's look and the preferences file, and come back on the next
 * launch. Each test works on a fresh file and opens the game on it, repeatedly where persistence
 * matters. Shots go through scripted input, so aiming and hit detection take part too.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "flow/ConfortVR.h"
#include "menu/BotonMenu.h"
#include "menu/ControladorMenu.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/store/Prefs.h"
#include "support/GameFixture.h"

using namespace game;
using game::testing::GameFixture;
using platform::ScriptedInput;

namespace {

// The comfort toggles as a player uses them: aimed at and shot, then a new launch on the same preferences file.
class ConfortEnMenu : public GameFixture {
protected:
    void Abrir(const std::string& prefs) {
        RunOptions o;
        o.prefsPath = prefs;
        Launch(o);
        Frames(2);
    }
    // The aim is set 0.2 s ahead of the script's clock, the key goes down 0.1 s later and up after
    // another 0.1 s. The second that follows leaves time for the whole sequence and for its
    // effects.
    void Disparar(const std::string& nombre) {
        platform::Vector3 centro{0, 0, 0};
        for (BotonMenu* b : player().world().FindObjectsOfType<BotonMenu>(true))
            if (b->gameObject().name == nombre && b->gameObject().activeInHierarchy())
                centro = b->GetComponent<platform::Collider>()->bounds().center;
        const double t = game->scriptTime() + 0.2;
        game->script().AddAim(t, centro);
        game->script().Add(t + 0.1, ScriptedInput::Kind::Key, "LeftControl", 1);
        game->script().Add(t + 0.2, ScriptedInput::Kind::Key, "LeftControl", 0);
        Seconds(1);
    }
    static nlohmann::json Guardado(const std::string& prefs) {
        std::ifstream in(prefs);
        // With exceptions off, a missing or malformed file yields a discarded value instead of a
        // throw from the parser.
        return nlohmann::json::parse(in, nullptr, false);
    }
    void Indicadores(bool vineta, bool sentado) {
        ControladorMenu& menu = *ControladorMenu::instance;
        EXPECT_EQ(ConfortVR::instance->vineta, vineta);
        EXPECT_EQ(ConfortVR::instance->sentado, sentado);
        EXPECT_EQ(menu.botonVineta.encendido, vineta);
        // One setting is checked by its lit object and the other by its unlit one, so both halves
        // of an indicator are covered.
        EXPECT_EQ(menu.botonVineta.botonEncendido->activeSelf(), vineta);
        EXPECT_EQ(menu.botonSentado.encendido, sentado);
        EXPECT_EQ(menu.botonSentado.botonApagado->activeSelf(), !sentado);
    }
};

TEST_F(ConfortEnMenu, TogglesStartOffFlipWhenShotAndAreKeptByTheNextLaunchWithoutALevelStarted) {
    const std::string prefs = FreshPrefsPath().string();
    Abrir(prefs);
    Indicadores(false, false);

    Disparar("BotonVinetaConfort");
    Indicadores(true, false);
    EXPECT_EQ(player().estadoActual, PlayerVR::enMenu);
    nlohmann::json j = Guardado(prefs);
    // The default of -1 tells a key that was not written from a stored 0. The file is read while
    // the game is still open, so the save cannot depend on closing it.
    EXPECT_EQ(j.value("confortVineta", -1), 1) << "saved at once";
    EXPECT_EQ(j.value("modoSentado", -1), 0);

    Abrir(prefs);
    Indicadores(true, false);
    Disparar("BotonVinetaConfort");
    Disparar("BotonModoSentado");
    // The two values are now the reverse of the previous launch, so the next one cannot pass with
    // stale settings.
    Indicadores(false, true);

    Abrir(prefs);
    Indicadores(false, true);
}

TEST_F(ConfortEnMenu, StoredValuesOutsideOffAndOnAreDroppedAndReadAsOff) {
    const std::string prefs = FreshPrefsPath().string();
    // One value is a number out of range, the other a string where a number belongs. The temporary
    // stream closes at the end of the statement, so the file is complete before the launch reads
    // it.
    std::ofstream(prefs) << R"({"confortVineta": 2, "modoSentado": "1"})";
    Abrir(prefs);
    Indicadores(false, false);
    EXPECT_FALSE(platform::Prefs::HasKey("confortVineta"));
    EXPECT_FALSE(platform::Prefs::HasKey("modoSentado"));
}

}  // namespace
