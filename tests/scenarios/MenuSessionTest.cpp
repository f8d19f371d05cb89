/*
 * Plays a scripted menu session against the running game and checks its state, its events log and
 * the stored settings. Shots are queued as timed aim and key inputs first, and only then is the
 * game stepped, so each check depends on how much game time has passed. A second launch on the
 * same prefs file shows that the volume was stored.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// A menu session played the way a player plays it: aim lines turn the head at a button, a short press of the fire
// key shoots it once, and the events log tells what the menu did.
class MenuSession : public GameFixture {
protected:
    // Only a button active right now counts, so a hidden one of the same name is passed over. With
    // no match the test is marked failed but goes on, aiming at the origin.
    platform::Vector3 Centro(const std::string& nombre) {
        for (BotonMenu* b : player().world().FindObjectsOfType<BotonMenu>(true))
            if (b->gameObject().name == nombre && b->gameObject().activeInHierarchy())
                return b->GetComponent<platform::Collider>()->bounds().center;
        ADD_FAILURE() << "no button " << nombre;
        return {0, 0, 0};
    }
    // Aims at the button at `t` and shoots once (a press shorter than the blaster's first repeat).
    void Shoot(double t, const std::string& boton) {
        // The aim point is worked out when this is called, not when `t` comes, so the button must
        // already be showing.
        game->script().AddAim(t, Centro(boton));
        game->script().Add(t + 0.1, ScriptedInput::Kind::Key, "LeftControl", 1);
        game->script().Add(t + 0.2, ScriptedInput::Kind::Key, "LeftControl", 0);
    }
    // A log that cannot be opened gives an empty list, which then fails the checks on its
    // contents.
    std::vector<std::string> Events(const std::string& path) {
        std::vector<std::string> lines;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& fragment) {
        for (const auto& l : lines)
            if (l.find(fragment) != std::string::npos) return true;
        return false;
    }
};

TEST_F(MenuSession, ShotButtonsRefuseALockedLevelThenSaveTheVolumeThatTheNextLaunchStartsWith) {
    RunOptions o;
    o.prefsPath = FreshPrefsPath().string();
    o.eventsFile = ::testing::TempDir() + "/vrrunner-menu-session.jsonl";
    Launch(o);
    Frames(2);
    Shoot(0.5, "BotonSiguiente");
    Shoot(1.0, "BotonIniciar");
    Shoot(2.0, "BotonAnterior");
    // The volume buttons take one hit every half second.
    for (int i = 0; i < 6; ++i) Shoot(2.6 + 0.6 * i, "BotonMusicaMenos");
    Shoot(6.5, "BotonIniciar");
    // Stops at about 1.5 s: after the shot at level 2's start button (key down at 1.1) and before
    // the step back to level 1 at 2.0.
    Seconds(1.5);
    EXPECT_EQ(player().nivelActual, 2);
    EXPECT_EQ(player().estadoActual, PlayerVR::enMenu) << "level 2 is locked";
    Seconds(5.5);
    EXPECT_EQ(ControladorMenu::instance->porcentajeVolumenMusica, 60);
    ASSERT_EQ(player().estadoActual, PlayerVR::jugando);
    EXPECT_EQ(player().nivelActual, 1);

    const auto lines = Events(o.eventsFile);
    for (const char* fragment : {R"("type":"button","name":"BotonSiguiente")", R"("type":"levelSelected","level":2)",
                                 R"("type":"locked","level":2)", R"("type":"levelSelected","level":1)",
                                 R"("type":"button","name":"BotonMusicaMenos")", R"("type":"levelStarted","level":1)"})
        EXPECT_TRUE(Has(lines, fragment)) << fragment;
    int presses = 0;
    // Adds one per matching line, so it counts logged presses.
    for (const auto& l : lines) presses += l.find(R"("name":"BotonMusicaMenos")") != std::string::npos;
    EXPECT_EQ(presses, 6) << "one press per short trigger pull";

    platform::Prefs::Open(o.prefsPath);
    // The fallback of -1 keeps a missing key from passing as a stored value.
    EXPECT_EQ(platform::Prefs::GetInt("porcentajeVolumenMusica", -1), 60);
    RunOptions next;
    next.prefsPath = o.prefsPath;
    Launch(next);
    Frames(2);
    EXPECT_EQ(ControladorMenu::instance->porcentajeVolumenMusica, 60);
    EXPECT_NEAR(ControladorMenu::instance->sliderMusica->localPosition().x, ControladorMenu::PosicionSlider(60), 1e-6);
}

}  // namespace
