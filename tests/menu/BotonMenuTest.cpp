/*
 * Checks how a menu button answers a shot: its action runs, an effect shows, and a destructible
 * button is replaced for a moment by flying pieces. The fixture builds one button by hand, with a
 * broken template and a quality level, and counts how often the action runs. The tests then
 * alternate shots with simulated time to find when the next shot is accepted, how long broken
 * copies last and what switching the button off and on resets.
 */
#include <gtest/gtest.h>

#include "menu/BotonMenu.h"
#include "menu/ManagerCalidad.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Prefs.h"

using namespace game;

namespace {

// One shootable button with its intact look, a broken template of four pieces, a hit effect and an action that
// counts; the quality singleton decides whether pieces fly.
class BotonFixture : public ::testing::Test {
protected:
    void Build(bool destructible, int calidad = ManagerCalidad::ultra) {
        // Preferences are kept in memory so that the tests neither read nor change a file on disk.
        platform::Prefs::UseMemoryOnly();
        auto& calidadGo = world.CreateGameObject("Calidad");
        calidadGo.AddComponent<ManagerCalidad>().calidad = calidad;
        calidadGo.SetActive(false);  // its first frame would apply the device's level
        // Written again through the singleton once the object is inactive, so the level the test
        // asked for is the one in force whatever activation did to it.
        ManagerCalidad::instance->calidad = calidad;
        auto& go = world.CreateGameObject("Boton");
        go.transform().setPosition({0, 1, 2});
        go.tag = "boton";
        go.AddComponent<platform::BoxCollider>().isTrigger = true;
        boton = &go.AddComponent<BotonMenu>();
        boton->soyDestruible = destructible;
        boton->botonSinRomper = &world.CreateGameObject("SinRomper", &go.transform());
        auto& roto = world.CreateGameObject("Roto", &go.transform());
        for (int i = 0; i < 4; ++i) {
            auto& pieza = world.CreateGameObject("Pieza", &roto.transform());
            // The centres come out at -0.075, -0.025, 0.025 and 0.075. With pieces 0.05 wide they
            // sit edge to edge and form a strip 0.2 wide around the button's centre.
            pieza.transform().setLocalPosition({0.05f * static_cast<float>(i) - 0.075f, 0, 0});
            pieza.AddComponent<platform::BoxCollider>().size = {0.05f, 0.05f, 0.02f};
            // The template's pieces start kinematic, so a copy whose pieces are dynamic shows that
            // the break itself released them.
            pieza.AddComponent<platform::Rigidbody>().isKinematic = true;
        }
        roto.SetActive(false);
        boton->botonRoto = &roto;
        auto& explosion = world.CreateGameObject("Explosion", &go.transform());
        explosion.SetActive(false);
        boton->explosion = &explosion;
        boton->accionBoton.Subscribe([this] { ++acciones; });
        world.Step(kFrame);
    }
    void Seconds(double s) {
        // Rounding to whole frames matters because a quotient such as 0.06 / 0.01 may land just
        // below 6, and cutting it off would lose a frame.
        for (long long i = 0, n = std::llround(s / kFrame); i < n; ++i) world.Step(kFrame);
    }
    // Live broken copies in the world (the template itself excluded).
    int CopiasVivas() {
        int n = 0;
        // A reference tests false once its object has been destroyed, so entries left behind in
        // the list are not counted.
        for (const auto& c : boton->dianasRotas) n += c ? 1 : 0;
        return n;
    }

    static constexpr double kFrame = 1.0 / 100;
    platform::World world;
    BotonMenu* boton = nullptr;
    int acciones = 0;
};

TEST_F(BotonFixture, ADestructibleButtonLocksForATenthOfASecondAndComesBackWhole) {
    Build(true);
    boton->DisparoEnBoton(false);
    EXPECT_EQ(acciones, 1);
    EXPECT_FALSE(boton->manoDerechaMeDisparo);
    EXPECT_FALSE(boton->botonSinRomper->activeSelf());
    EXPECT_TRUE(boton->explosion->activeSelf());
    Seconds(0.05);
    boton->DisparoEnBoton(true);
    EXPECT_EQ(acciones, 1) << "a shot 0.05 s after the first is ignored";
    // Brings the total to 0.11 s, just past the lock of 0.1 s.
    Seconds(0.06);
    EXPECT_TRUE(boton->botonSinRomper->activeSelf()) << "whole again after 0.1 s";
    boton->DisparoEnBoton(true);
    EXPECT_EQ(acciones, 2) << "a shot after 0.1 s runs the action again";
    EXPECT_TRUE(boton->manoDerechaMeDisparo);
}

TEST_F(BotonFixture, ANonDestructibleButtonAcceptsAHitHalfASecondAfterTheLast) {
    Build(false);
    boton->DisparoEnBoton(true);
    EXPECT_TRUE(boton->botonSinRomper->activeSelf()) << "it never breaks";
    EXPECT_TRUE(boton->explosion->activeSelf());
    // The hit at 0.45 s is refused and the one at 0.55 s accepted. The refused hit therefore does
    // not restart the half second, or the last one would come only 0.1 s into a new wait.
    Seconds(0.45);
    boton->DisparoEnBoton(true);
    EXPECT_EQ(acciones, 1);
    Seconds(0.1);
    boton->DisparoEnBoton(true);
    EXPECT_EQ(acciones, 2);
    EXPECT_TRUE(boton->dianasRotas.empty());
}

TEST_F(BotonFixture, BrokenCopiesFlyApartAndNoMoreThanFiveStayOut) {
    Build(true);
    // A reference and not a plain pointer, because the test asks at the end whether this copy
    // still exists.
    platform::Ref<platform::GameObject> primeraRef;
    for (int i = 0; i < 6; ++i) {
        boton->DisparoEnBoton(false);
        // No frame has run since the shot, so the copy and its pushed pieces must already exist
        // when DisparoEnBoton returns.
        if (i == 0) {
            ASSERT_EQ(boton->dianasRotas.size(), 1u);
            primeraRef = boton->dianasRotas.front();
            platform::GameObject* primera = primeraRef.get();
            ASSERT_TRUE(primera && primera->activeSelf());
            for (int k = 0; k < primera->transform().childCount(); ++k) {
                auto* cuerpo = primera->transform().GetChild(k)->gameObject().GetComponent<platform::Rigidbody>();
                ASSERT_TRUE(cuerpo);
                EXPECT_FALSE(cuerpo->isKinematic) << "each piece is pushed as a dynamic body";
            }
        }
        // Waits out the 0.1 s lock, so that all six shots are accepted and each breaks a copy.
        Seconds(0.11);
    }
    EXPECT_EQ(boton->dianasRotas.size(), 5u);
    EXPECT_EQ(CopiasVivas(), 5);
    EXPECT_FALSE(primeraRef) << "the oldest went when the sixth broke";
    // Each copy shrinks away 4 s after its button came back, within 2 s.
    Seconds(4.2 + 2.1);
    EXPECT_EQ(CopiasVivas(), 0);
    EXPECT_TRUE(boton->dianasRotas.empty());
}

TEST_F(BotonFixture, AtTheLowestQualityAButtonOnlyFlashesAndVanishesBriefly) {
    Build(true, ManagerCalidad::muyBaja);
    boton->DisparoEnBoton(false);
    EXPECT_EQ(acciones, 1);
    EXPECT_TRUE(boton->explosion->activeSelf());
    EXPECT_FALSE(boton->botonSinRomper->activeSelf());
    // No pieces at this level, yet the action, the effect and the 0.1 s absence are the same as at
    // the higher ones.
    EXPECT_TRUE(boton->dianasRotas.empty());
    Seconds(0.11);
    EXPECT_TRUE(boton->botonSinRomper->activeSelf());
}

TEST_F(BotonFixture, PuttingTheButtonAwayClearsItsCopiesAndBringingItBackUnlocksIt) {
    Build(true);
    boton->DisparoEnBoton(false);
    ASSERT_EQ(CopiasVivas(), 1);
    boton->gameObject().SetActive(false);
    // Two frames give the destroyed copies time to go before they are counted.
    Seconds(0.02);
    EXPECT_EQ(CopiasVivas(), 0);
    EXPECT_TRUE(boton->dianasRotas.empty());
    boton->gameObject().SetActive(true);
    EXPECT_FALSE(boton->botonBloqueado);
    EXPECT_FALSE(boton->explosion->activeSelf());
    // Only 0.02 s have passed since the first shot, well inside the lock of 0.1 s, so this one
    // counts only because the activation released the button.
    boton->DisparoEnBoton(false);
    EXPECT_EQ(acciones, 2);
}

}  // namespace

namespace {

TEST_F(BotonFixture, AButtonPutAwayWhileBrokenComesBackWhole) {
    Build(true);
    boton->DisparoEnBoton(false);
    boton->gameObject().SetActive(false);  // as the start button's own action hides the menu
    Seconds(1);
    boton->gameObject().SetActive(true);
    // No frame runs between the activation and this check, so becoming whole must be part of the
    // activation and cannot wait for a later update.
    EXPECT_TRUE(boton->botonSinRomper->activeSelf());
}

}  // namespace
