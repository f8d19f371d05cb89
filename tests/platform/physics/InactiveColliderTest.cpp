/*
 * Checks what happens to colliders and bodies while they, their objects or a parent are switched
 * off, and when they return. The fixture builds a small scene under one root and steps it once, so
 * every test starts from shapes already in the simulation. The tests then cover three sides of
 * this: the cost in broadphase proxies, what queries see, and the state a body keeps while it is
 * away. Switching on or off shows in queries at once, while moving an active object needs a step.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/physics/PhysicsTestScene.h"

using namespace physics_test;

namespace {

// A track module in miniature: static walls, a trigger, a kinematic crate (body and box on one object) and a dynamic
// body made of two child boxes, all under one root that the test switches off and on.
class InactivePhysics : public ::testing::Test {
protected:
    void SetUp() override {
        root = &world.CreateGameObject("module");
        Spawn(world, "wall", {3, 0, 0}, &root->transform());
        Spawn<SphereCollider>(world, "zone", {0, 0, 3}, &root->transform()).isTrigger = true;
        crate = &Spawn(world, "crate", {-3, 0, 0}, &root->transform());
        AddBody(*crate, true);
        GameObject& cart = world.CreateGameObject("cart", &root->transform());
        cart.transform().setPosition({0, 5, 0});
        // Gravity is off so that the cart stays at y = 5 by itself; otherwise the positions the
        // tests read would drift with every step.
        AddBody(cart.transform(), false, false);
        // The unit boxes at z = 0.6 and -0.6 leave a gap of 0.2 between them, so a query of radius
        // 0.2 around one does not touch the other.
        Spawn(world, "cart front", {0, 5, 0.6f}, &cart.transform());
        Spawn(world, "cart back", {0, 5, -0.6f}, &cart.transform());
        world.Step(kFrame);
        physics = world.Get<PhysicsWorld>();
    }

    World world;
    GameObject* root = nullptr;
    BoxCollider* crate = nullptr;
    PhysicsWorld* physics = nullptr;
};

TEST_F(InactivePhysics, SwitchingObjectsAndCollidersOffAndOnMakesNoBroadphaseProxies) {
    const std::size_t colliders = physics->colliderCount(), bodies = physics->bodyCount();
    // Wall, zone, crate and the two cart boxes make five colliders; crate and cart are the two
    // bodies.
    ASSERT_EQ(colliders, 5u);
    ASSERT_EQ(bodies, 2u);
    // The first cycle may still place a body's colliders on their own for the first time: the body leaves first.
    root->SetActive(false);
    world.Step(kFrame);
    root->SetActive(true);
    world.Step(kFrame);
    // The baseline is taken only after one full cycle, since proxies made during that first cycle
    // are allowed.
    const std::size_t proxies = physics->proxiesCreated();
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        root->SetActive(false);
        world.Step(kFrame);
        EXPECT_EQ(physics->colliderCount(), 0u);
        EXPECT_EQ(physics->bodyCount(), 0u);
        root->SetActive(true);
        // The crate's body is back for this step without its only shape.
        crate->setEnabled(false);
        world.Step(kFrame);
        crate->setEnabled(true);
        // Now the reverse: the box stays enabled while its body is off, so it has to stand in the
        // world as a collider without a body, and join the body again afterwards.
        crate->GetComponent<Rigidbody>()->setEnabled(false);
        world.Step(kFrame);
        crate->GetComponent<Rigidbody>()->setEnabled(true);
        world.Step(kFrame);
        EXPECT_EQ(physics->colliderCount(), colliders);
        EXPECT_EQ(physics->bodyCount(), bodies);
        // Equal counts alone would also hold if everything were rebuilt each time; the unchanged
        // proxy total shows that the old proxies are used again.
        EXPECT_EQ(physics->proxiesCreated(), proxies);
    }
}

TEST_F(InactivePhysics, QueriesNeverSeeAnInactiveColliderAndSeeItWhereItIsOnceBack) {
    struct Case {
        const char* name;
        const char* object;
        std::function<void(GameObject&)> leave, comeBack;
    };
    const auto disable = [](GameObject& go) { go.GetComponent<Collider>()->setEnabled(false); };
    const auto enable = [](GameObject& go) { go.GetComponent<Collider>()->setEnabled(true); };
    const auto off = [](GameObject& go) { go.SetActive(false); };
    const auto on = [](GameObject& go) { go.SetActive(true); };
    // For the zone the parent is the module root, so the whole scene goes inactive while the
    // zone's own active flag stays untouched.
    const auto parentOff = [](GameObject& go) { go.transform().parent()->gameObject().SetActive(false); };
    const auto parentOn = [](GameObject& go) { go.transform().parent()->gameObject().SetActive(true); };
    const Case cases[] = {
        {"static collider disabled", "wall", disable, enable},
        {"static collider deactivated", "wall", off, on},
        {"trigger's parent deactivated", "zone", parentOff, parentOn},
        {"crate's box disabled", "crate", disable, enable},
        {"crate deactivated", "crate", off, on},
        {"part of a body disabled", "cart front", disable, enable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& go = *world.Find(c.object);
        const Vector3 where = go.transform().position();
        const Vector3 away = where + Vector3(0, 0, 20);
        // Asks the four kinds of query about one place. The casts start 4 above it and reach down
        // 10, so nothing else may lie in that column or the "none" results would fail. The trigger
        // case relies on queries hitting triggers by default.
        const auto seen = [](const Vector3& at) {
            std::vector<Collider*> found;
            RaycastHit hit;
            const Vector3 above = at + Vector3(0, 4, 0);
            return std::vector<bool>{
                Physics::Raycast(above, {0, -1, 0}, 10, hit),
                Physics::SphereCast(above, 0.2f, {0, -1, 0}, hit, 10),
                Physics::CheckSphere(at, 0.2f),
                Physics::OverlapSphere(at, 0.2f, found) > 0,
            };
        };
        const std::vector<bool> all(4, true), none(4, false);
        // Shows that the object can be seen at all before it leaves, and also that the case before
        // it put the shared scene back in order.
        ASSERT_EQ(seen(where), all);
        // No step follows before the next check: leaving must take effect within the call.
        c.leave(go);
        EXPECT_EQ(seen(where), none) << "at once";
        world.Step(kFrame);
        EXPECT_EQ(seen(where), none) << "after a step";
        // Moved while inactive, it comes back at its new place only.
        go.transform().setPosition(away);
        world.Step(kFrame);
        EXPECT_EQ(seen(away), none);
        // Coming back has to place the shape from the current transform. With no step in between,
        // a stale position would show at the old place.
        c.comeBack(go);
        EXPECT_EQ(seen(away), all);
        EXPECT_EQ(seen(where), none);
        // The object is active now, so this move reaches the queries only with the step. It also
        // restores the scene for the next case.
        go.transform().setPosition(where);
        world.Step(kFrame);
        EXPECT_EQ(seen(where), all);
    }
}

TEST_F(InactivePhysics, AnInactiveBodyHoldsStillKeepsItsVelocityAndStopsNothing) {
    // The log is shared by all TriggerLogs of the program, so leftovers are dropped before this
    // test reads it.
    gTriggerLog.clear();
    world.Find("zone")->AddComponent<TriggerLog>();
    GameObject& cart = *world.Find("cart");
    Rigidbody& body = *cart.GetComponent<Rigidbody>();
    body.setVelocity({0, 0, -2});
    cart.SetActive(false);
    const Vector3 parkedAt = cart.transform().position();
    // A ball dropped onto where the cart is falls through it.
    Rigidbody& ball = AddBody(Spawn<SphereCollider>(world, "ball", parkedAt + Vector3(0, 2, 0)), false);
    // One second of fall is about 4.9 m, which takes the ball from y = 7 to about 2.1, below the
    // limit of 3. Its radius of 0.5 is wider than the gap between the cart's boxes, so an active
    // cart would have caught it.
    StepFrames(world, 72);
    EXPECT_EQ(cart.transform().position(), parkedAt);
    EXPECT_EQ(body.velocity(), Vector3(0, 0, -2));
    EXPECT_LT(ball.transform().position().y, parkedAt.y - 2);
    // Put back over the zone, it moves on with its old velocity and enters it.
    ball.gameObject().SetActive(false);
    // The back box now spans z 2.4 to 3.4 and overlaps the zone, which spans 2.5 to 3.5. The front
    // box starts at 3.6, and one step at 2 m/s moves it by only 0.028, so exactly one enter is
    // expected.
    cart.transform().setPosition({0, 0, 3.5f});
    cart.SetActive(true);
    world.Step(kFrame);
    EXPECT_EQ(TakeTriggerLog(), std::vector<std::string>{std::to_string(Time::frameCount()) + " enter zone<-cart back"});
    EXPECT_NEAR(body.velocity().z, -2, 1e-3f);
    EXPECT_LT(cart.transform().position().z, 3.5f);
}

}  // namespace
