/*
 * Fires the player's blaster inside the launched game, with input coming from a scripted key. It
 * follows one burst from the menu: the first shot with its flash and sound, the heat it builds,
 * and the return of every bullet to the store.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/encenderSegunCalidad.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/ParticleSystem.h"
#include "support/GameFixture.h"
#include "weapons/ControladorBalaJugador.h"
#include "weapons/CrossbowShoot.h"

using namespace game;
using game::testing::GameFixture;

namespace {

class BlasterEnJuego : public GameFixture {};

TEST_F(BlasterEnJuego, WithoutAHeadsetLeftControlFiresTheRightBlasterFromTheMenuAndItsBulletsComeBackToTheStore) {
    Launch();
    Frames(3);
    CrossbowShoot& arma = *player().arma;
    ASSERT_TRUE(arma.derecho);
    ASSERT_EQ(arma.balas.size(), 12u);
    // The model sits level on its pivot once the blaster has started, in whatever pose the rig holds it.
    EXPECT_GT(glm::dot(arma.transform().Find("Recoill/Modelo")->forward(), arma.transform().forward()), 0.99999f);
    const platform::Transform& almacen = *arma.posicionAlmacen;
    EXPECT_LT(almacen.position().y, player().transform().position().y - 4);
    int disparos = 0;
    arma.eventoDisparo.Subscribe([&](bool derecho) {
        EXPECT_TRUE(derecho);
        ++disparos;
    });
    // Scheduled for the frame stepped next, so a single frame is enough to see the first shot.
    game->script().Add(Next(), platform::ScriptedInput::Kind::Key, "LeftControl", 1);
    Frames(1);
    EXPECT_EQ(disparos, 1);
    // The one muzzle flash the quality manager switched on plays with the shot's sound.
    const encenderSegunCalidad& variantes = *arma.fire->GetComponent<encenderSegunCalidad>();
    int encendidos = 0;
    for (const auto* v : {&variantes.muyBaja, &variantes.baja, &variantes.normal, &variantes.alta, &variantes.ultra}) {
        if (!(*v)->activeInHierarchy()) continue;
        ++encendidos;
        EXPECT_TRUE((*v)->GetComponent<platform::ParticleSystem>()->isPlaying());
        EXPECT_TRUE((*v)->GetComponent<platform::AudioSource>()->isPlaying());
    }
    EXPECT_EQ(encendidos, 1);
    Seconds(0.5);
    game->script().Add(Next(), platform::ScriptedInput::Kind::Key, "LeftControl", 0);
    // One weapon fires at 0 s, at 0.2 s and then every 0.05 s, at most 8 shots in half a second.
    // The bound of 6 leaves room for waits that end a frame or two late.
    EXPECT_GE(disparos, 6);
    EXPECT_GT(arma.temperaturaActual, 5);
    Seconds(0.5);
    EXPECT_EQ(arma.temperaturaActual, 0);
    // Half a second is longer than the flight of a miss, about 0.13 s, so even the last bullet
    // fired is back by now.
    for (const auto& b : arma.balas) EXPECT_LT(glm::distance(b->transform().position(), almacen.position()), 1e-3f);
    EXPECT_EQ(player().estadoActual, PlayerVR::enMenu);
}

}  // namespace
