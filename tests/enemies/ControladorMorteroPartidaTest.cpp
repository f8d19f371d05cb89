/*
 * Plays level two in the whole game, follows one mortar shell from the pool until it bursts, then
 * watches for another minute how many shells are in use at once. The shell template found on the
 * mortars ties both halves together, because the pool is queried by template. Time is counted in
 * frames, 72 to the second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/geometric.hpp>

#include "content/MortarModel.h"
#include "enemies/ControladorDisparoDron.h"
#include "enemies/ControladorMortero.h"
#include "platform/core/PrefabPool.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "support/GameFixture.h"

using namespace game;
using game::testing::GameFixture;
using platform::GameObject;
using platform::Vector3;

namespace {

class MorterosEnPartida : public GameFixture {};

TEST_F(MorterosEnPartida, OnLevelTwoPlacedMortarsLobShellsThatFallBackToTheTrack) {
    LaunchRun(2);
    ASSERT_EQ(player().estadoActual, PlayerVR::jugando);
    const GameObject* plantilla = nullptr;
    for (ControladorMortero* m : game->world().FindObjectsOfType<ControladorMortero>(true))
        plantilla = m->disparoPrefab.get();
    ASSERT_NE(plantilla, nullptr);
    GameObject* proyectil = nullptr;
    Vector3 salida{0};
    // Waits up to a minute, but stops on the frame a live shell first shows. The recorded start is
    // therefore already a little way along the flight, which the 0.5 allowance at the muzzle
    // absorbs.
    for (int frame = 0; frame < 72 * 60 && !proyectil; ++frame) {
        Frames(1);
        platform::PrefabPool::Current().ForEachInUse(*plantilla, [&](GameObject& go) {
            if (!proyectil && !go.GetComponent<ControladorDisparoDron>()->explotado()) {
                proyectil = &go;
                salida = go.transform().position();
            }
        });
    }
    ASSERT_NE(proyectil, nullptr);
    // It left a mortar's muzzle, flies by physics and comes down.
    float cerca = 1e9f;
    for (ControladorMortero* m : game->world().FindObjectsOfType<ControladorMortero>())
        cerca = std::min(cerca, glm::distance(m->puntoDisparo->position(), salida));
    EXPECT_LT(cerca, 0.5f);
    const auto* c = proyectil->GetComponent<ControladorDisparoDron>();
    EXPECT_FALSE(proyectil->GetComponent<platform::Rigidbody>()->isKinematic);
    float cima = salida.y;
    for (int frame = 0; frame < 72 * 3 && !c->explotado(); ++frame) {
        Frames(1);
        cima = std::max(cima, proyectil->transform().position().y);
    }
    EXPECT_TRUE(c->explotado());
    // A shell that merely dropped or was fired level would not climb 0.3 above its start, so this
    // tells a lob from a plain fall.
    EXPECT_GT(cima, salida.y + 0.3f);
    EXPECT_LT(proyectil->transform().position().y, salida.y);

    // A minute of a run where nobody shoots the mortars: the copies made ahead are enough.
    int maximo = 0;
    for (int frame = 0; frame < 72 * 60; ++frame) {
        Frames(1);
        maximo = std::max(maximo, platform::PrefabPool::Current().InUse(*plantilla));
    }
    // Gives the size check its meaning: a pool that was hardly used would keep its starting size
    // anyway.
    EXPECT_GT(maximo, 3);
    EXPECT_EQ(platform::PrefabPool::Current().Size(*plantilla), MortarModel::kCopiasProyectil) << maximo;
}

}  // namespace
