/*
 * Flies a small kinematic projectile through a simulated world, one fixed frame at a time, and
 * checks where it bursts, which burst shows and when it goes away. Proyectil builds the object: a
 * trigger sphere with a body and two hidden bursts as children, whose pointers are handed to the
 * bala component. Most checks read that component's exploto flag and the active flags of the
 * children. The last test builds the same object under the world's templates root and spawns
 * copies through PrefabPool.
 */
#include <gtest/gtest.h>

#include "platform/core/PrefabPool.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "weapons/bala.h"

using namespace game;
using platform::GameObject;
using platform::Vector3;

namespace {

// At 10 units per second, one step of 1/72 s moves the projectile about 0.139 units; 360 steps
// make five seconds.
constexpr double kFrame = 1.0 / 72;

// A projectile at the origin flying along +z at 10 units per second: its body is child 0, its bursts are hidden.
struct Proyectil {
    explicit Proyectil(platform::World& world, platform::Transform* parent = nullptr) {
        objeto = &world.CreateGameObject("Proyectil", parent);
        auto& body = objeto->AddComponent<platform::Rigidbody>();
        body.isKinematic = true;
        body.useGravity = false;
        auto& volumen = objeto->AddComponent<platform::SphereCollider>();
        volumen.isTrigger = true;
        volumen.radius = 0.1f;
        // This child must be created first: the pool test reaches the body as GetChild(0).
        cuerpo = &world.CreateGameObject("Cuerpo", &objeto->transform());
        explosion = &world.CreateGameObject("Explosion", &objeto->transform());
        explosionDron = &world.CreateGameObject("ExplosionDron", &objeto->transform());
        explosion->SetActive(false);
        explosionDron->SetActive(false);
        b = &objeto->AddComponent<bala>();
        b->velocidad = 10;
        b->explosion = explosion;
        b->explosionDron = explosionDron;
    }
    GameObject *objeto, *cuerpo, *explosion, *explosionDron;
    bala* b;
};

TEST(bala, FliesAlongItsForwardAndBurstsWhereItTouchesATriggerVolume) {
    platform::World world;
    GameObject& pared = world.CreateGameObject("Volumen");
    pared.transform().setPosition({0, 0, 2});
    pared.AddComponent<platform::BoxCollider>().size = {4, 4, 0.5f};
    pared.GetComponent<platform::BoxCollider>()->isTrigger = true;
    Proyectil p(world);
    world.Step(kFrame);
    EXPECT_NEAR(p.objeto->transform().position().z, 10 * kFrame, 1e-4);
    for (int i = 0; i < 72 && !p.b->exploto; ++i) world.Step(kFrame);
    ASSERT_TRUE(p.b->exploto);
    EXPECT_TRUE(p.explosion->activeSelf());
    EXPECT_FALSE(p.explosionDron->activeSelf());
    EXPECT_FALSE(p.cuerpo->activeSelf());
    const Vector3 donde = p.objeto->transform().position();
    // The volume's near face is at 2 - 0.25 = 1.75, so a sphere of radius 0.1 touches it with its
    // centre at 1.65. Contact is only seen once per step, hence one step of slack: the burst must
    // lie between about 1.511 and 2.25.
    EXPECT_GT(donde.z, 2 - 0.25f - 0.1f - 10 * kFrame);
    EXPECT_LT(donde.z, 2 + 0.25f);
    for (int i = 0; i < 20; ++i) world.Step(kFrame);
    EXPECT_EQ(p.objeto->transform().position(), donde);
}

TEST(bala, TheDroneBurstShowsAtTheDroneInstead) {
    platform::World world;
    Proyectil p(world);
    world.Step(kFrame);
    p.b->Explotar(true, {1, 2, 3});
    EXPECT_TRUE(p.b->exploto);
    EXPECT_TRUE(p.explosionDron->activeSelf());
    EXPECT_EQ(p.explosionDron->transform().position(), Vector3(1, 2, 3));
    EXPECT_FALSE(p.explosion->activeSelf());
    EXPECT_FALSE(p.cuerpo->activeSelf());
}

TEST(bala, ItLivesFiveSecondsFromItsLaunchWhetherOrNotItBurst) {
    for (bool revienta : {false, true}) {
        SCOPED_TRACE(revienta);
        platform::World world;
        Proyectil p(world);
        platform::Ref<GameObject> vivo = p.objeto;
        for (int i = 0; i < 4 * 72; ++i) world.Step(kFrame);
        if (revienta) p.b->Explotar(false, {0, 0, 0});
        // The burst, if any, comes at 288 steps. With these 70 the total is 358, or 4.97 s, still
        // alive; four more make 362, or 5.03 s, so bursting must not restart the clock.
        for (int i = 0; i < 70; ++i) world.Step(kFrame);
        EXPECT_TRUE(vivo);
        for (int i = 0; i < 4; ++i) world.Step(kFrame);
        EXPECT_FALSE(vivo);
    }
}

TEST(bala, APooledCopyStartsEveryFlightWhole) {
    platform::World world;
    Proyectil plantilla(world, &world.TemplatesRoot());
    auto& pool = platform::PrefabPool::Current();
    GameObject& copia = pool.Spawn(*plantilla.objeto, {0, 0, 0}, {1, 0, 0, 0});
    world.Step(kFrame);
    copia.GetComponent<bala>()->Explotar(false, {0, 0, 0});
    // With the step before the burst this makes 363, past the 360 of a five-second life, so the
    // copy must be back in the pool.
    for (int i = 0; i < 5 * 72 + 2; ++i) world.Step(kFrame);
    ASSERT_EQ(pool.InUse(*plantilla.objeto), 0);
    GameObject& otra = pool.Spawn(*plantilla.objeto, {0, 5, 0}, {1, 0, 0, 0});
    // The same address proves reuse, so the checks below look at state that the first flight had
    // changed.
    EXPECT_EQ(&otra, &copia);
    auto* b = otra.GetComponent<bala>();
    EXPECT_FALSE(b->exploto);
    EXPECT_TRUE(otra.transform().GetChild(0)->gameObject().activeSelf());
    EXPECT_FALSE(b->explosion->activeSelf());
    world.Step(kFrame);
    EXPECT_GT(otra.transform().position().z, 0);
}

}  // namespace
