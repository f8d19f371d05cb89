/*
 * Checks the turrets of a real track segment: that each has room to sweep, that shots meet the
 * right collider, and that they share one shot template. The fixture builds the segment once per
 * test, and its placing helper clears the segment, switches on one obstacle module and returns the
 * turrets that module put out. The tests then measure collider bounds or cast rays, which is why
 * transforms are synced with physics after objects are moved or switched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/CapasDelJuego.h"
#include "content/ModuleMaterials.h"
#include "content/SceneMaterials.h"
#include "content/SegmentTemplate.h"
#include "content/TrackContent.h"
#include "content/TurretModel.h"
#include "enemies/ControladorTorreta.h"
#include "flow/PlayerVR.h"
#include "platform/core/PrefabPool.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "score/Puntos.h"
#include "track/Obstaculo.h"
#include "track/Tramo.h"

using namespace game;
using platform::GameObject;
using platform::Vector3;

namespace {

// The shipped segment template at the origin, with a player and the score; every place takes a turret.
class Torretas : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes the random choices repeat, so a failure shows up again on the next
        // run.
        platform::Random::InitState(11);
        world.BeginBuild();
        CapasDelJuego::Configurar();
        world.CreateGameObject("Player").AddComponent<PlayerVR>();
        puntos = &world.CreateGameObject("Puntos").AddComponent<Puntos>();
        puntos->tramosCompletados = 45;
        tramo = &world.CreateGameObject("Tramo1").AddComponent<Tramo>();
        SegmentTemplate::Build(*tramo, SceneMaterials::Create(), ModuleMaterials::Create());
        world.EndBuild();
        // Runs after the build has closed, when the segment's children are complete.
        tramo->calcularTramos();
    }
    // Switches `modulo` on alone with a turret on each of its places; returns the turrets placed.
    std::vector<ControladorTorreta*> Colocar(Obstaculo& modulo) {
        // The reset and the clearing come before the module is switched on; otherwise turrets left
        // from an earlier call would be counted as this module's.
        tramo->ReiniciarTramo();
        tramo->eliminarTodosLosEnemigos();
        modulo.gameObject().SetActive(true);
        modulo.PonerTorretas();
        platform::Physics::SyncTransforms();
        std::vector<ControladorTorreta*> out;
        // The turrets belong to the segment, not to the module, so those just placed are
        // recognised by being active.
        for (const auto& go : tramo->torretas)
            if (go->activeSelf()) out.push_back(go->GetComponentInChildren<ControladorTorreta>());
        return out;
    }

    platform::World world;
    Puntos* puntos = nullptr;
    Tramo* tramo = nullptr;
};

// Horizontal distance from the point (x, z) to a box's footprint.
float DistanciaEnPlanta(float x, float z, const platform::Collider::Bounds& b) {
    // On each axis the result is the gap to the nearer face, or 0 between the faces. For a box
    // from x = 2 to 4 and a point at x = 0 it is max(2, 0, -4) = 2; with a gap of 1.5 in z the
    // distance is 2.5. A point inside the footprint gives 0.
    const float dx = std::max({b.min().x - x, 0.0f, x - b.max().x});
    const float dz = std::max({b.min().z - z, 0.0f, z - b.max().z});
    return std::hypot(dx, dz);
}

TEST_F(Torretas, EveryTurretPlaceLeavesTheWholeSweepClearOfItsModuleAndTheWalls) {
    int comprobadas = 0;
    std::vector<platform::Collider*> solidos;
    for (const auto& o : tramo->obstaculos) {
        if (!o->tengoTorretas) continue;
        SCOPED_TRACE(o->gameObject().name);
        for (ControladorTorreta* t : Colocar(*o)) {
            const auto cuerpo = t->GetComponent<platform::Collider>()->bounds();
            const Vector3 eje = t->transform().position();
            // The sweep turns the barrel and the body's corners about the axis.
            const Vector3 boca = t->puntoDisparo->position() - eje;
            // The radius of the circle the turret needs: the muzzle's distance from the axis or
            // half the body's diagonal, whichever is larger. A body of 0.6 by 0.8, for example,
            // needs at least 0.5.
            const float alcance = std::max(std::hypot(boca.x, boca.z),
                                           std::hypot(TurretModel::kTamanoCuerpo.x, TurretModel::kTamanoCuerpo.z) / 2);
            // Taking the absolute value checks both side walls at once, and the next line does the
            // same for both ends of the segment.
            EXPECT_LE(std::fabs(eje.x) + alcance, TrackContent::kHalfWidth);
            EXPECT_LE(std::fabs(eje.z) + alcance, TrackContent::kLength / 2);
            solidos.clear();
            o->gameObject().GetComponentsInChildren(solidos);
            for (platform::Collider* c : solidos) {
                // Triggers do not block movement, so they may overlap the sweep.
                if (c->isTrigger) continue;
                const auto b = c->bounds();
                // Skips boxes entirely above or below the turret's body. The comparisons include
                // equality, so a floor that just touches the body's underside does not count as an
                // obstacle.
                if (b.min().y >= cuerpo.max().y || b.max().y <= cuerpo.min().y) continue;
                // The footprint is the collider's axis-aligned box, so a rotated obstacle is
                // judged by its larger outline, which errs on the strict side.
                EXPECT_GT(DistanciaEnPlanta(eje.x, eje.z, b), alcance) << c->gameObject().name << " at " << eje.x
                                                                         << ", " << eje.z;
            }
            // The housing stands on the floor.
            float pie = 1e9f;
            std::vector<platform::MeshRenderer*> carcasa;
            t->partesSinRomper.front()->GetComponentsInChildren(carcasa);
            // The lowest point of all the housing's meshes, which must meet the floor at height 0
            // without floating or sinking.
            for (auto* r : carcasa) pie = std::min(pie, r->bounds().min().y);
            EXPECT_NEAR(pie, 0, 1e-3f);
            ++comprobadas;
        }
        // Switched off so that this module does not stand in the way when the next one is
        // measured.
        o->gameObject().SetActive(false);
    }
    // Keeps the test from passing on nothing, should the modules or their turrets fail to appear.
    EXPECT_GT(comprobadas, 40);
}

TEST_F(Torretas, AShotAtALivingTurretMeetsItsBodyAndOneAtItsWreckRingsOnTheShield) {
    Obstaculo* modulo = nullptr;
    for (const auto& o : tramo->obstaculos)
        if (o->gameObject().name == "Pilares") modulo = o;
    ASSERT_NE(modulo, nullptr);
    const std::vector<ControladorTorreta*> puestas = Colocar(*modulo);
    // The loops below would pass silently with no turrets.
    ASSERT_FALSE(puestas.empty());
    // Only the turrets stand in the line of fire.
    modulo->gameObject().SetActive(false);
    platform::Physics::SyncTransforms();
    for (ControladorTorreta* t : puestas) {
        const Vector3 eje = t->transform().position();
        SCOPED_TRACE(testing::Message() << eje.x << ", " << eje.z);
        // From a head 5 to 30 units back and to either side, at the housing, the hidden gun and the risen gun.
        for (const float atras : {5.0f, 30.0f})
            for (const float lado : {-3.0f, 3.0f})
                for (const float altura : {0.1f, 0.5f, 1.2f}) {
                    // Twelve rays per turret: two distances, two sides and three heights. The
                    // longest is a little over 30 units, well inside the ray length of 100.
                    const Vector3 desde = {eje.x + lado, 1.6f, eje.z - atras};
                    const Vector3 hacia = Vector3(eje.x, altura, eje.z) - desde;
                    platform::RaycastHit hit;
                    ASSERT_TRUE(platform::Physics::Raycast(desde, glm::normalize(hacia), 100, hit));
                    EXPECT_EQ(hit.collider->gameObject().tag, "enemigo");
                    // Comparing with this very turret also catches a ray stopped by a neighbour,
                    // which the tag alone would let through.
                    EXPECT_EQ(hit.collider->gameObject().GetComponent<Enemigo>(), t);
                }
        // With the body's collider off the turret answers rays as its wreck does, without having
        // to run an explosion.
        t->GetComponent<platform::Collider>()->setEnabled(false);
        platform::RaycastHit hit;
        const Vector3 desde = {eje.x, 1.6f, eje.z - 10};
        // Aimed low, at 0.2, where the shield has to catch the shot once the body no longer does.
        ASSERT_TRUE(platform::Physics::Raycast(desde, glm::normalize(Vector3(eje.x, 0.2f, eje.z) - desde), 100, hit));
        EXPECT_EQ(hit.collider->gameObject().tag, "escudo");
        // It never holds up the pieces, the player or enemy shots.
        EXPECT_TRUE(hit.collider->isTrigger);
        EXPECT_EQ(hit.collider->gameObject().layer, CapasDelJuego::kPiezas);
        // Turned on again so that this turret is whole while the next one is tested.
        t->GetComponent<platform::Collider>()->setEnabled(true);
    }
}

TEST_F(Torretas, EveryTurretOfTheWorldFiresCopiesOfOneShotTemplateMadeAhead) {
    platform::GameObject& disparo = TurretModel::Disparo();
    EXPECT_EQ(disparo.name, "DisparoTorreta");
    EXPECT_EQ(disparo.transform().parent(), &world.TemplatesRoot());
    // A lower bound, since the pool may hold more copies than were made for one segment.
    EXPECT_GE(platform::PrefabPool::Current().Size(disparo), TurretModel::kCopiasDisparo);
    // Includes turrets that are switched off, as they sit in the segment before any module places
    // them.
    for (const auto& go : tramo->torretas)
        EXPECT_EQ(go->GetComponentInChildren<ControladorTorreta>(true)->disparoPrefab.get(), &disparo);
    // A second segment built in the same World shares it.
    world.BeginBuild();
    auto& otro = world.CreateGameObject("Tramo2").AddComponent<Tramo>();
    SegmentTemplate::Build(otro, SceneMaterials::Create(), ModuleMaterials::Create());
    world.EndBuild();
    // Comparing addresses shows that the second build reused the template instead of making its
    // own equal copy.
    EXPECT_EQ(otro.torretas.front()->GetComponentInChildren<ControladorTorreta>(true)->disparoPrefab.get(), &disparo);
}

}  // namespace
