/*
 * Checks what happens when something enters the volume of a time arch: the seconds left plus one
 * go to the bonus in Puntos, and the player's countdown is set back to 20. A small world holds the
 * player, the score keeper, the arch and two movable things. Each test sets the countdown, moves a
 * thing in, steps one frame and reads the results.
 */
#include <gtest/gtest.h>

#include "flow/PlayerVR.h"
#include "mechanisms/alargarContadorTiempo.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "score/Puntos.h"

using namespace game;
using platform::GameObject;
using platform::Vector3;

namespace {

constexpr double kFrame = 1.0 / 72;

// An arch at the origin and things that can be moved into its volume.
struct Arco {
    explicit Arco(bool conSonido) {
        world.BeginBuild();
        player = &world.CreateGameObject("Player").AddComponent<PlayerVR>();
        puntos = &world.CreateGameObject("Puntos").AddComponent<Puntos>();
        GameObject& arco = world.CreateGameObject("ArcoTiempo");
        auto& volumen = arco.AddComponent<platform::BoxCollider>();
        // With the arch at the origin the volume reaches half a unit either way in z. The things
        // wait at z -5 with a radius of 0.3, well clear of it, and are inside once moved to z 0.
        volumen.size = {20, 8, 1};
        volumen.isTrigger = true;
        arco.tag = "bonus";
        if (conSonido) {
            jingle = &arco.AddComponent<platform::AudioSource>();
            jingle->clip = platform::AudioClip::Silent("jingle", 1);
        }
        arco.AddComponent<alargarContadorTiempo>();
        for (int i = 0; i < 2; ++i) {
            GameObject& cosa = world.CreateGameObject("Cosa");
            cosa.transform().setPosition({static_cast<float>(i), 1, -5});
            // Kinematic, so a thing stays where the test puts it.
            cosa.AddComponent<platform::Rigidbody>().isKinematic = true;
            cosa.AddComponent<platform::SphereCollider>().radius = 0.3f;
            cosas.push_back(&cosa);
        }
        world.EndBuild();
        world.Step(kFrame);
        player->setEnabled(false);  // its own countdown would tick on in the frames that follow
    }
    // Moves thing i to the arch's plane and steps once, because the entry is noticed by the
    // simulation and not by setting the position.
    void Entra(int i) {
        cosas[static_cast<std::size_t>(i)]->transform().setPosition({static_cast<float>(i), 1, 0});
        world.Step(kFrame);
    }
    platform::World world;
    PlayerVR* player;
    Puntos* puntos;
    // Stays null when the arch is built without sound, so only a test that passes true may use it.
    platform::AudioSource* jingle = nullptr;
    std::vector<GameObject*> cosas;
};

TEST(alargarContadorTiempo, PassingTheArchTurnsTheSecondsLeftIntoBonusAndRefillsTheCountdown) {
    Arco a(true);
    a.player->CambiarEstado(PlayerVR::jugando);
    a.player->segundosParaCheckPoint = 7.5f;
    a.Entra(0);
    // 7.5 seconds left plus 1 makes 8.5. The exact figure depends on the player being disabled,
    // since a running countdown would have lost a frame's time.
    EXPECT_FLOAT_EQ(a.puntos->arcosBonusObtenidos, 8.5f);
    EXPECT_EQ(a.player->segundosParaCheckPoint, 20);
    EXPECT_TRUE(a.jingle->isPlaying());
    // Whatever enters refills again: 20 left plus 1.
    a.Entra(1);
    EXPECT_FLOAT_EQ(a.puntos->arcosBonusObtenidos, 8.5f + 21);
    EXPECT_EQ(a.player->segundosParaCheckPoint, 20);
}

TEST(alargarContadorTiempo, AnArchWithoutSoundRefillsSilentlyInAnyState) {
    Arco a(false);
    a.player->CambiarEstado(PlayerVR::enMenu);
    a.player->segundosParaCheckPoint = 3;
    a.Entra(0);
    // 3 seconds left plus 1 makes 4, although the player is in the menu: the refill does not
    // depend on a run being played.
    EXPECT_FLOAT_EQ(a.puntos->arcosBonusObtenidos, 4);
    EXPECT_EQ(a.player->segundosParaCheckPoint, 20);
}

}  // namespace
