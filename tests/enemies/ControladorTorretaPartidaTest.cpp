/*
 * Plays level 8 of the game with a fixed seed and watches the turrets that the track itself
 * places. Frames run one at a time until a turret has been seen risen, a turret has been seen
 * mid-sweep and a shot has been found in flight; these sightings may come from different turrets.
 * The last part follows that one shot for a single further frame and checks its speed and
 * direction.
 */
#include <gtest/gtest.h>

#include "content/TurretModel.h"
#include "enemies/ControladorDisparoDron.h"
#include "enemies/ControladorTorreta.h"
#include "platform/anim/Animator.h"
#include "platform/core/PrefabPool.h"
#include "platform/core/Transform.h"
#include "support/GameFixture.h"
#include "track/ManagerTramos.h"
#include "track/Tramo.h"

using namespace game;
using game::testing::GameFixture;
using platform::GameObject;
using platform::Vector3;

namespace {

class TorretasEnPartida : public GameFixture {};

TEST_F(TorretasEnPartida, APlacedTurretRisesSweepsAndFiresShotsThatFly) {
    RunOptions o;
    o.level = 8;
    o.start = true;
    o.seed = 3;
    Launch(o);
    Frames(1);
    ASSERT_EQ(player().estadoActual, PlayerVR::jugando);
    const GameObject& plantilla = TurretModel::Disparo();
    bool subio = false, barrio = false;
    const GameObject* disparo = nullptr;
    Vector3 donde{0};
    // At most 72 * 60 = 4320 frames, a minute at 72 per second; the loop ends sooner once the
    // three sightings are in.
    for (int frame = 0; frame < 72 * 60 && !(subio && barrio && disparo); ++frame) {
        Frames(1);
        for (const auto& tramo : player().managerTramos->tramos)
            for (const auto& go : tramo->torretas) {
                if (!go->activeInHierarchy()) continue;
                const auto* t = go->GetComponentInChildren<ControladorTorreta>();
                ASSERT_NE(t, nullptr);
                subio = subio || (t->m_Animator->GetBool(ControladorTorreta::kActivado) && !t->escondido());
                barrio = barrio || t->t() > 0;
            }
        platform::PrefabPool::Current().ForEachInUse(plantilla, [&](GameObject& go) {
            // Keeps the first unexploded shot and its position from the same pass, since the step
            // measured below starts there.
            if (!disparo && !go.GetComponent<ControladorDisparoDron>()->explotado()) {
                disparo = &go;
                donde = go.transform().position();
            }
        });
    }
    EXPECT_TRUE(subio);
    EXPECT_TRUE(barrio);
    ASSERT_NE(disparo, nullptr);
    // A real shot: a copy of the turret's template that flies along its forward at its speed.
    Frames(1);
    const Vector3 paso = disparo->transform().position() - donde;
    EXPECT_NEAR(glm::length(paso), TurretModel::kVelocidadDisparo / 72, 0.02f);
    EXPECT_NEAR(glm::dot(glm::normalize(paso), disparo->transform().forward()), 1, 1e-3f);
}

}  // namespace
