#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "enemies/ControladorDron.h"
#include "platform/core/PrefabPool.h"
#include "platform/core/Transform.h"
#include "score/Puntos.h"
#include "support/GameFixture.h"

using namespace game;
using game::testing::GameFixture;
using platform::Vector3;

namespace {

class DronesEnJuego : public GameFixture {
protected:
    // A drone of the ring that its module has put on a path and that patrols it near the player.
    ControladorDron* Patrullando() {
        for (ControladorDron* d : game->world().FindObjectsOfType<ControladorDron>())
            if (!d->soyDeMenu && d->puedoMoverme() && !d->unSoloPunto() && d->punto1 && d->punto2 &&
                d->situacionDelJugador() == ControladorDron::cerca)
                return d;
        return nullptr;
    }
};

TEST_F(DronesEnJuego, OnLevelOneThePlacedDronesPatrolTheirPathsAndFireOnlyFromTheThirdSegment) {
    LaunchRun(1);
    const platform::GameObject* disparo = nullptr;
    for (ControladorDron* d : game->world().FindObjectsOfType<ControladorDron>(true))
        if (d->disparoPrefab) disparo = d->disparoPrefab;
    ASSERT_NE(disparo, nullptr);
    int disparosAntes = 0, disparosDespues = 0;
    for (int frame = 0; frame < 40 * 72 && disparosDespues == 0; ++frame) {
        Frames(1);
        const int enJuego = platform::PrefabPool::Current().InUse(*disparo);
        (Puntos::instance->tramosCompletados < 3 ? disparosAntes : disparosDespues) += enJuego;
    }
    EXPECT_EQ(disparosAntes, 0);
    EXPECT_GT(disparosDespues, 0);

    ControladorDron* dron = nullptr;
    for (int frame = 0; frame < 60 * 72 && !dron; ++frame) {
        Frames(1);
        dron = Patrullando();
    }
    ASSERT_NE(dron, nullptr);
    // It flies along the line between its two points.
    const Vector3 a = dron->punto1->position(), b = dron->punto2->position();
    const Vector3 antes = dron->transform().position();
    Frames(36);
    const Vector3 despues = dron->transform().position();
    EXPECT_GT(glm::distance(antes, despues), 0.1f);
    const Vector3 ab = glm::normalize(b - a);
    for (const Vector3& p : {antes, despues}) {
        EXPECT_LT(glm::length((p - a) - ab * glm::dot(p - a, ab)), 1e-3f);
        EXPECT_LE(glm::distance(p, a) + glm::distance(p, b), glm::distance(a, b) + 1e-3f);
    }
}

}  // namespace
