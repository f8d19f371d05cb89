/*
 * Checks the rig that gives the player hands, weapons, input actions and vibration. Most tests
 * launch the game without a headset, change the XR state or the scripted input, run a frame or two
 * and read what the rig wrote into the player. The headset test sets up XR inside the launch
 * instead, because the rig is chosen by the headset's name. Haptic commands are read back from a
 * log, which is cleared before what is to be counted.
 */
#include <gtest/gtest.h>

#include "flow/AccionesJugador.h"
#include "flow/ControladorPlayerPC.h"
#include "flow/Debugs.h"
#include "flow/DisparaParaEmpezar.h"
#include "flow/PlayerVR.h"
#include "flow/Vibracion.h"
#include "platform/core/World.h"
#include "platform/input/XR.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/TextMesh.h"
#include "support/GameFixture.h"
#include "support/PlataformaDePrueba.h"
#include "flow/InstanciadorPlayerSegunPlataforma.h"
#include "weapons/CrossbowShoot.h"

using namespace game;
using game::testing::GameFixture;
using platform::Vector3;
using platform::XR;
using platform::XRNode;

namespace {

class Rig : public GameFixture {
protected:
    // The cast is unchecked: it holds when the game has been launched and the rig in playerActual
    // is a ControladorPlayerPC.
    ControladorPlayerPC& pc() { return *static_cast<ControladorPlayerPC*>(player().playerActual.get()); }
};

TEST_F(Rig, TheRigHandsTheWeaponsToTheHandsAndWithoutAHeadsetHoldsTheRightOneUp) {
    Launch();
    Frames(1);
    ASSERT_TRUE(player().playerActual);
    ASSERT_TRUE(player().manoDerecha && player().manoIzquierda);
    // The weapon has to be the first child of its hand, since the other tests here reach it with
    // GetChild(0).
    EXPECT_EQ(player().manoDerecha->GetChild(0)->gameObject().name, "Blaster");
    EXPECT_EQ(player().manoIzquierda->GetChild(0)->gameObject().name, "Blaster");
    EXPECT_NE(player().manoDerecha->Find("Blaster/Recoill/Mango"), nullptr);
    EXPECT_TRUE(player().sinVR);
    EXPECT_FALSE(player().manoIzquierda->gameObject().activeSelf());
    EXPECT_NEAR(player().manoDerecha->localPosition().y, -0.166f, 1e-5);
    // Angles read back between 0 and 360, so a tilt of -18.793 appears as 341.207.
    EXPECT_NEAR(player().manoDerecha->localEulerAngles().x, 360 - 18.793f, 1e-3);
}

TEST_F(Rig, ControllerDetectionPrefersTheRightRemoteAndNoControllerHidesBothWeapons) {
    struct Case {
        bool right, left;
        bool expectRight, expectLeft, connected;
    };
    // With both remotes on, the right one wins. The cases share one launch, so they also test the
    // changes: right to left, back to right, then none, where both weapons go and the notice
    // appears.
    const Case cases[] = {{true, true, true, false, true},
                          {false, true, false, true, true},
                          {true, false, true, false, true},
                          {false, false, false, false, false}};
    Launch();
    Frames(1);
    for (const auto& c : cases) {
        XR::SetRemoteConnected(XRNode::RightHand, c.right);
        XR::SetRemoteConnected(XRNode::LeftHand, c.left);
        Frames(2);
        EXPECT_EQ(player().triggerManoDerecha, c.expectRight);
        EXPECT_EQ(player().triggerManoIzquierda, c.expectLeft);
        EXPECT_EQ(player().mandoConectado, c.connected);
        EXPECT_EQ(player().textoMandoConectado->activeSelf(), !c.connected);
        EXPECT_EQ(player().manoDerecha->GetChild(0)->gameObject().activeSelf(), c.expectRight);
        EXPECT_EQ(player().manoIzquierda->GetChild(0)->gameObject().activeSelf(), c.expectLeft);
    }
}

TEST_F(Rig, InputActionsComeFromTheNamedAxesAndTheTrackpadOrEscape) {
    Launch();
    Frames(1);
    Hold("triggerDerecho", 0.7f);
    Hold("stickIzquierdoVertical", -0.5f);
    Tap("Escape");
    Frames(1);
    AccionesJugador& a = *AccionesJugador::instance;
    EXPECT_FLOAT_EQ(a.triggerDerecho, 0.7f);
    EXPECT_FLOAT_EQ(a.stickIzquierdo.y, -0.5f);
    EXPECT_TRUE(a.pause);
    // Escape asks for a pause alone, while the trackpad click further down asks for a pause and
    // for recolocar.
    EXPECT_FALSE(a.recolocar);
    // The action lasts a single frame; without this a held value would look like a second pause.
    Frames(1);
    EXPECT_FALSE(a.pause);
    // Added to the script just after the present time, so that it falls due in the next frame.
    game->script().Add(game->scriptTime() + 0.001, platform::ScriptedInput::Kind::Button,
                       "clickEnTrackpad", 1);
    Frames(1);
    EXPECT_TRUE(a.pause);
    EXPECT_TRUE(a.recolocar);
}

TEST_F(Rig, WeaponOffsetsFollowTheHeadsetModel) {
    struct Case {
        const char* model;
        const char* text;
        Vector3 euler;
    };
    // The first two names are recognised and change both the text and the angles. A name that is
    // not recognised leaves the text as it was and gives a plain tilt of 20 degrees.
    const Case cases[] = {{"Oculus Rift S", "DEVICE: OCULUS", {53.608f, 358.273f, 1.446f}},
                          {"HTC Vive Pro", "DEVICE: VIVE", {42.122f, 0.393f, 0.911f}},
                          {"Index", "Device: ", {20, 0, 0}}};
    Launch();
    Frames(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        // Reset by hand, because the last case expects this text unchanged and would otherwise see
        // the one before it.
        player().deviceTM->text = "Device: ";
        // Setting the name and calling PonerOffsetArmas directly tests the offsets without a
        // headset or a new launch.
        player().modeloHMD = c.model;
        pc().PonerOffsetArmas();
        EXPECT_EQ(player().deviceTM->text, c.text);
        Vector3 e = player().manoDerecha->GetChild(0)->localEulerAngles();
        EXPECT_NEAR(e.x, c.euler.x, 1e-2);
        EXPECT_NEAR(e.y, c.euler.y, 1e-2);
        EXPECT_NEAR(e.z, c.euler.z, 1e-2);
    }
}

// The PC build on a headset: the models it knows by name get the Steam rig, every other one the generic rig, and
// either way the tracked hands hold the weapons.
TEST_F(Rig, OnAHeadsetThePcBuildPicksItsRigByTheHeadsetsName) {
    // Lives for the whole test, so all three launches see this platform. Inside this body the name
    // hides the fixture's pc().
    game::testing::PlataformaDePrueba pc(InstanciadorPlayerSegunPlataforma::Steam);
    const std::pair<const char*, const char*> cases[] = {
        {"Oculus Rift S", "PlayerSteam"}, {"HTC Vive Pro", "PlayerSteam"}, {"Valve Index", "PlayerPCGenerico"}};
    for (const auto& [model, rig] : cases) {
        SCOPED_TRACE(model);
        // The headset is described in the callback passed to Launch, since doing it afterwards
        // would be too late for the choice of rig.
        Launch({}, [&](platform::World&) {
            XR::SetEnabled(true);
            XR::SetDeviceModel(model);
            XR::SetRemoteConnected(XRNode::RightHand, true);
        });
        Frames(3);
        ASSERT_TRUE(player().playerActual);
        EXPECT_EQ(player().playerActual->gameObject().name, rig);
        EXPECT_FALSE(player().sinVR);
        ASSERT_TRUE(player().manoDerecha && player().manoIzquierda);
        EXPECT_EQ(player().manoDerecha->GetChild(0)->gameObject().name, "Blaster");
        EXPECT_EQ(player().manoIzquierda->GetChild(0)->gameObject().name, "Blaster");
        // Looks at the parents too, so a hand that is switched off would fail here even with its
        // weapon on.
        EXPECT_TRUE(player().manoDerecha->GetChild(0)->gameObject().activeInHierarchy());
        // Ends this game before the next launch, and the last one while pc still exists.
        game.reset();
    }
}

TEST_F(Rig, HapticBuffersAndVibrationKinds) {
    Launch();
    Frames(1);
    EXPECT_EQ(player().bufferDisparo, std::vector<std::uint8_t>(5, 255));
    // An ASSERT, because the lines below index into the buffer.
    ASSERT_EQ(player().bufferMuerte.size(), 300u);
    EXPECT_EQ(player().bufferMuerte[8], 180);
    EXPECT_EQ(player().bufferMuerte[9], 0);
    ASSERT_EQ(player().bufferRecalentamiento.size(), 400u);
    EXPECT_EQ(player().bufferRecalentamiento[395], 255);
    EXPECT_EQ(player().bufferRecalentamiento[396], 0);

    // A buffer device: death goes to both hands.
    XR::SetEnabled(true);
    XR::SetHapticCapabilities(XRNode::RightHand, {true, true, 1});
    XR::SetHapticCapabilities(XRNode::LeftHand, {true, true, 1});
    XR::ClearHapticLog();
    // Asked for the right hand, yet two commands are expected: a death is felt in both.
    player().Vibra(XRNode::RightHand, PlayerVR::muerte);
    ASSERT_EQ(XR::hapticLog().size(), 2u);
    EXPECT_EQ(XR::hapticLog()[0].bufferLength, 300u);
    EXPECT_EQ(XR::hapticLog()[1].node, XRNode::LeftHand);

    // An impulse-only device: an overheat is a train of 10 pulses over 0.8 s; a new one replaces the old.
    XR::SetHapticCapabilities(XRNode::RightHand, {false, true, 1});
    XR::ClearHapticLog();
    player().Vibra(XRNode::RightHand, PlayerVR::recalentado);
    // Stops half way through the first train. If it went on beside the new one, about 5 more
    // pulses would be counted and the upper limit of 10 would break.
    Seconds(0.4);
    player().Vibra(XRNode::RightHand, PlayerVR::recalentado);
    XR::ClearHapticLog();
    Seconds(1);
    std::size_t pulses = 0;
    for (const auto& cmd : XR::hapticLog())
        if (cmd.kind == XR::HapticKind::Impulse) {
            ++pulses;
            EXPECT_FLOAT_EQ(cmd.seconds, 0.05f);
        }
    // The log is cleared after the new train has begun, so its first pulse may be gone: 9 or 10
    // are both right.
    EXPECT_GE(pulses, 9u);
    EXPECT_LE(pulses, 10u);

    // With no device left, the request must end quietly and log nothing.
    XR::RemoveHapticDevice(XRNode::RightHand);
    XR::ClearHapticLog();
    player().Vibra(XRNode::RightHand, PlayerVR::disparo);
    EXPECT_TRUE(XR::hapticLog().empty());
}

// Takes the way through the physics, where the handler is called because the two boxes overlap,
// not by the test.
TEST_F(Rig, AShotIntoTheStartVolumeStartsARun) {
    Launch();
    Frames(1);
    auto& volume = game->world().CreateGameObject("volume");
    volume.transform().setPosition({0, 30, 0});
    volume.AddComponent<platform::BoxCollider>().isTrigger = true;
    volume.AddComponent<DisparaParaEmpezar>();
    auto& shot = game->world().CreateGameObject("shot");
    shot.tag = "bala";
    // The same point as the volume, so they overlap as soon as the next frame runs.
    shot.transform().setPosition({0, 30, 0});
    shot.AddComponent<platform::BoxCollider>().size = {0.1f, 0.1f, 0.1f};
    Frames(1);
    EXPECT_EQ(player().estadoActual, PlayerVR::jugando);
}

}  // namespace
