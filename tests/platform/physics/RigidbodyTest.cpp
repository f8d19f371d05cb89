/*
 * Checks how bodies move: falling, being pushed, colliding, being held and being copied. Most
 * tests build a small World, run it for a number of 1/72 s steps, and compare position and
 * velocity with values from plain mechanics. Pushes go in between steps; forces and torques act
 * over the next step, while impulses and velocity changes count in full. Dynamic bodies write
 * their result to the transform, kinematic ones take their motion from it. The time scale is
 * global, so the test that changes it sets it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/core/Quaternions.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/PhysicsTestScene.h"

using namespace physics_test;

namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A static slab whose top face is at y = 0.5.
BoxCollider& Floor(World& world, int layer = 0) {
    auto& floor = Spawn(world, "floor", {0, 0, 0});
    floor.size = {20, 1, 20};
    // The layer is set after the collider exists but before the first step.
    floor.gameObject().layer = layer;
    return floor;
}

// A dynamic unit ball.
Rigidbody& Ball(World& world, const Vector3& position, bool gravity = true) {
    auto& ball = Spawn<SphereCollider>(world, "ball", position);
    return AddBody(ball, false, gravity);
}

TEST(RigidbodyMotion, FallsUnderGravityAndComesToRestOnAStaticBox) {
    struct Case {
        const char* name;
        std::function<Rigidbody&(World&)> build;  // a body whose object starts at y = 5
        float restHeight;                        // of the body's object
        Vector3 centreOfMassOffset;              // from the object's position
    };
    // The floor's top is at 0.5, so a ball of radius 0.5 rests with its centre at 1. The hanging
    // box rests at 1 too, and its root stays one unit above it, at 2.
    const Case cases[] = {
        {"ball", [](World& w) -> Rigidbody& { return Ball(w, {0, 5, 0}); }, 1.0f, {0, 0, 0}},
        {"box hanging below a collider-less root",
         [](World& w) -> Rigidbody& {
             GameObject& root = w.CreateGameObject("root");
             root.transform().setPosition({0, 5, 0});
             // The body is added before it has any collider; the child created next must still
             // join it and move its centre of mass to one unit below the root.
             Rigidbody& rb = AddBody(root.transform(), false);
             Spawn(w, "foot", {0, 4, 0}, &root.transform());
             return rb;
         },
         2.0f, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        Floor(w);
        Rigidbody& rb = c.build(w);
        // Read before any step, so the centre of mass has to be up to date as soon as the
        // colliders are in place.
        ExpectNear(rb.worldCenterOfMass() - rb.transform().position(), c.centreOfMassOffset, 1e-4f);
        StepFrames(w, 36);
        // Half a second of free fall: 9.81 * 0.5^2 / 2 = 1.226 m (the integrator loses a little).
        EXPECT_NEAR(rb.transform().position().y, 5 - 1.226f, 0.03f);
        EXPECT_NEAR(rb.velocity().y, -9.81f * 0.5f, 0.05f);
        // The fall of 4 m takes about 0.9 s, and three seconds have passed by the end of this
        // call, which leaves about two for settling.
        StepFrames(w, 180);
        EXPECT_NEAR(rb.transform().position().y, c.restHeight, 0.03f);
        EXPECT_LT(glm::length(rb.velocity()), 0.05f);
    }
}

TEST(RigidbodyMotion, ForcesImpulsesAndVelocityChangesGiveTheExpectedVelocity) {
    // A force or a torque acts for one step of this length: 10 / 2 / 72 = 0.069 m/s for the plain
    // force.
    constexpr float dt = 1.0f / 72;
    // A ball of mass 2 and radius 0.5 has inertia 0.4 * 2 * 0.25 = 0.2 about every axis.
    struct Case {
        const char* name;
        std::function<void(Rigidbody&)> push;
        Vector3 velocity, angularVelocity;
    };
    // Force and impulse are divided by the mass, or by the inertia for torques; acceleration and
    // velocity change are not. Thus 10 gives 5 as an impulse and 10 as a velocity change, and an
    // angular impulse of 1 gives 1 / 0.2 = 5.
    const Case cases[] = {
        {"force", [](Rigidbody& rb) { rb.AddForce({0, 0, 10}); }, {0, 0, 10 / 2.0f * dt}, {}},
        {"acceleration", [](Rigidbody& rb) { rb.AddForce({0, 0, 10}, ForceMode::Acceleration); }, {0, 0, 10 * dt}, {}},
        {"impulse", [](Rigidbody& rb) { rb.AddForce({0, 0, 10}, ForceMode::Impulse); }, {0, 0, 5}, {}},
        {"velocity change", [](Rigidbody& rb) { rb.AddForce({0, 0, 10}, ForceMode::VelocityChange); }, {0, 0, 10}, {}},
        {"relative impulse on a body turned a quarter",
         [](Rigidbody& rb) {
             // The quarter turn points local z along world x. No step runs before the push, so the
             // relative force must use the rotation just set.
             rb.transform().setRotation(Quaternions::Euler(0, 90, 0));
             rb.AddRelativeForce({0, 0, 10}, ForceMode::Impulse);
         },
         {5, 0, 0}, {}},
        {"constant force",
         [](Rigidbody& rb) { rb.gameObject().AddComponent<ConstantForce>().force = {0, 0, 10}; },
         {0, 0, 10 / 2.0f * dt}, {}},
        {"constant relative force",
         [](Rigidbody& rb) {
             rb.transform().setRotation(Quaternions::Euler(0, 90, 0));
             rb.gameObject().AddComponent<ConstantForce>().relativeForce = {0, 0, 10};
         },
         {10 / 2.0f * dt, 0, 0}, {}},
        {"torque", [](Rigidbody& rb) { rb.AddTorque({0, 1, 0}); }, {}, {0, 1 / 0.2f * dt, 0}},
        {"angular impulse", [](Rigidbody& rb) { rb.AddTorque({0, 1, 0}, ForceMode::Impulse); }, {}, {0, 5, 0}},
        {"angular velocity change", [](Rigidbody& rb) { rb.AddTorque({0, 1, 0}, ForceMode::VelocityChange); }, {},
         {0, 1, 0}},
        {"angular acceleration", [](Rigidbody& rb) { rb.AddTorque({0, 2, 0}, ForceMode::Acceleration); }, {},
         {0, 2 * dt, 0}},
        {"kinematic bodies ignore pushes",
         [](Rigidbody& rb) {
             // The switch happens in the same frame as the pushes, with no step in between, and
             // both velocities must still be zero afterwards.
             rb.isKinematic = true;
             rb.AddForce({0, 0, 10}, ForceMode::VelocityChange);
             rb.AddTorque({0, 1, 0}, ForceMode::VelocityChange);
         },
         {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        Rigidbody& rb = Ball(w, {0, 0, 0}, false);
        rb.mass = 2;
        // Drag would take a little off the spin during the step and spoil the exact angular
        // results.
        rb.angularDrag = 0;
        w.Step(kFrame);
        c.push(rb);
        w.Step(kFrame);
        // The tolerance grows with the expected speed: 0.0001 where zero is expected, about 0.01
        // for a speed of 10.
        ExpectNear(rb.velocity(), c.velocity, 1e-4f + glm::length(c.velocity) * 1e-3f);
        ExpectNear(rb.angularVelocity(), c.angularVelocity, 1e-4f + glm::length(c.angularVelocity) * 1e-3f);
    }
}

TEST(RigidbodyMotion, ExplosionPushesAwayFromItsLoweredCentreWithLinearFalloff) {
    struct Case {
        const char* name;
        Vector3 body;
        float radius, upwards;
        Vector3 velocity;
    };
    const float r5 = std::sqrt(5.0f);
    // The strength is 10 * (1 - distance / radius): 10 * (1 - 2 / 5) = 6 at distance 2 and 8 at
    // distance 1. The upwards modifier lowers the centre to (0, -1, 0) for the direction only,
    // hence (2, 1, 0) / r5. The falloff still uses the true distance 2, so the speed stays 6.
    const Case cases[] = {
        {"within the radius", {2, 0, 0}, 5, 0, {6, 0, 0}},
        {"lifted by the upwards modifier", {2, 0, 0}, 5, 1, Vector3(2, 1, 0) / r5 * 6.0f},
        {"closer is stronger", {0, 0, -1}, 5, 0, {0, 0, -8}},
        {"beyond the radius", {0, 0, 6}, 5, 0, {0, 0, 0}},
        {"no radius means no falloff", {0, 30, 0}, 0, 0, {0, 10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        Rigidbody& rb = Ball(w, c.body, false);
        w.Step(kFrame);
        rb.AddExplosionForce(10, {0, 0, 0}, c.radius, c.upwards, ForceMode::Impulse);
        // No step runs after the push: an impulse shows in the velocity at once.
        ExpectNear(rb.velocity(), c.velocity, 1e-4f);
    }
}

TEST(RigidbodyMotion, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    World w;
    auto& paddle = Spawn(w, "paddle", {0, 0, 0});
    paddle.size = {1, 1, 0.2f};
    Rigidbody& kinematic = AddBody(paddle, true);
    Rigidbody& ball = Ball(w, {0, 0, 2}, false);
    w.Step(kFrame);
    Vector3 placed(0);
    for (int i = 1; i <= 36; ++i) {
        // Moves 0.05 per frame, which is 0.05 * 72 = 3.6 m/s and ends at z = 1.8. The paddle's
        // front face starts at 0.1 and meets the ball's near side at 1.5 on the way.
        placed = Vector3(0, 0, 0.05f * static_cast<float>(i));
        paddle.transform().setPosition(placed);
        w.Step(kFrame);
    }
    EXPECT_EQ(paddle.transform().position(), placed) << "a kinematic body is never moved by physics";
    ExpectNear(kinematic.velocity(), {0, 0, 0.05f * 72}, 1e-2f);
    RaycastHit hit;
    // A ray straight down at the final z shows that the simulated shape is where the transform is,
    // not a frame behind.
    ASSERT_TRUE(Physics::Raycast({0, 5, 1.8f}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.rigidbody(), &kinematic);
    // The paddle's face ends at 1.9, so a ball of radius 0.5 that was not passed through has its
    // centre near 2.4 or beyond.
    EXPECT_GT(ball.transform().position().z, 2.3f) << "the paddle pushed the ball ahead of it";
    EXPECT_GT(ball.velocity().z, 1.0f);
}

TEST(RigidbodyMotion, AFastSmallBodyDoesNotPassThroughAThinWall) {
    World w;
    Spawn(w, "wall", {0, 0, 5.3f}).size = {4, 4, 0.1f};
    auto& pellet = Spawn<SphereCollider>(w, "pellet", {0, 0, 0});
    pellet.radius = 0.1f;
    Rigidbody& rb = AddBody(pellet, false, false);
    // A sub-step's travel is more than the wall's thickness and the pellet's diameter together
    // (0.1 + 0.2), so checking for overlap only at the end of each sub-step could miss the wall.
    rb.setVelocity({0, 0, 100});  // 0.7 m per sub-step
    StepFrames(w, 10);
    // The wall's near face is at 5.3 - 0.05 = 5.25. Unhindered, the pellet would be almost 14 m
    // away after ten frames.
    EXPECT_LT(rb.transform().position().z, 5.25f);
}

TEST(RigidbodyMotion, StoppedTimeFreezesDynamicBodies) {
    World w;
    Rigidbody& rb = Ball(w, {0, 5, 0});
    rb.gameObject().AddComponent<ConstantForce>().force = {3, 0, 0};
    StepFrames(w, 10);
    const Vector3 position = rb.transform().position();
    const Vector3 velocity = rb.velocity();
    // Steps go on with the scale at 0, and the checks ask for exact equality: neither gravity, the
    // constant force nor the added force may leave a trace.
    Time::setTimeScale(0);
    rb.AddForce({0, 100, 0});
    StepFrames(w, 10);
    EXPECT_EQ(rb.transform().position(), position);
    EXPECT_EQ(rb.velocity(), velocity);
    Time::setTimeScale(1);
    // One step of gravity takes 0.14 m/s off the velocity, while a force of 100 kept from the
    // pause would add about 1.4. The sign of the change thus shows whether it was dropped.
    w.Step(kFrame);
    EXPECT_LT(rb.transform().position().y, position.y);
    EXPECT_LT(rb.velocity().y, velocity.y) << "a force added while time stood still is gone";
}

TEST(RigidbodyMotion, MovingADynamicBodysTransformTeleportsItAndKeepsItsVelocity) {
    World w;
    Rigidbody& rb = Ball(w, {0, 5, 0});
    StepFrames(w, 10);
    const Vector3 velocity = rb.velocity();
    rb.transform().setPosition({3, 8, 0});
    w.Step(kFrame);
    // The step first takes over the new place and then integrates one frame with the old velocity,
    // so the body ends slightly below y = 8. The tolerance leaves room for the gravity of that
    // frame.
    ExpectNear(rb.transform().position(), Vector3(3, 8, 0) + velocity * static_cast<float>(kFrame), 0.02f);
    EXPECT_LT(rb.velocity().y, velocity.y);
}

TEST(RigidbodyMotion, SwitchingKinematicAtRunTimeHoldsAndReleasesTheBody) {
    World w;
    Rigidbody& rb = Ball(w, {0, 5, 0});
    StepFrames(w, 10);
    rb.isKinematic = true;
    // The height to hold is read only after one step as kinematic, so the switch itself is not
    // part of the comparison.
    w.Step(kFrame);
    const float held = rb.transform().position().y;
    StepFrames(w, 10);
    EXPECT_EQ(rb.transform().position().y, held);
    rb.isKinematic = false;
    StepFrames(w, 20);
    // Twenty frames are 0.28 s, and a fall from rest covers about 0.38 m in that time.
    EXPECT_LT(rb.transform().position().y, held - 0.3f);
}

TEST(RigidbodyMotion, IgnoredLayerPairsDoNotCollide) {
    struct Case {
        const char* name;
        bool ignore;
        bool onChild;  // the ball's collider on a child of the body, on its own layer
        bool fallsThrough;
    };
    const Case cases[] = {
        {"layers collide", false, false, false},
        {"layers ignored", true, false, true},
        {"child collider's layer ignored", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        Floor(w, 9);
        // Set explicitly in each case, also to false, so no case depends on the setting of the one
        // before.
        Physics::IgnoreLayerCollision(8, 9, c.ignore);
        Rigidbody* rb;
        if (c.onChild) {
            GameObject& root = w.CreateGameObject("root");
            root.transform().setPosition({0, 2, 0});
            rb = &AddBody(root.transform(), false);
            // The body's object stays on the default layer and only the collider's object is on
            // layer 8, so the collider's layer must decide.
            Spawn<SphereCollider>(w, "ball", {0, 2, 0}, &root.transform()).gameObject().layer = 8;
        } else {
            rb = &Ball(w, {0, 2, 0});
            rb->gameObject().layer = 8;
        }
        StepFrames(w, 72);
        // One second of free fall from y = 2 ends near -2.9, while a ball stopped by the floor
        // rests at 1; -1 separates the two clearly.
        EXPECT_EQ(rb->transform().position().y < -1, c.fallsThrough);
    }
}

TEST(RigidbodyMotion, CopiesSimulateOnTheirOwnAndShapeChangesReachTheSimulation) {
    World w;
    Floor(w);
    // Under the templates root the original takes no part in the simulation: the counts below
    // include the two copies and the floor, but not the template.
    GameObject& original = w.CreateGameObject("template", &w.TemplatesRoot());
    original.AddComponent<SphereCollider>();
    original.AddComponent<Rigidbody>().mass = 3;
    GameObject& a = w.Instantiate(original, {0, 3, 0}, Quaternions::Identity());
    GameObject& b = w.Instantiate(original, {4, 6, 0}, Quaternions::Identity());
    PhysicsWorld& physics = *w.Get<PhysicsWorld>();
    // Checked before any step, so the copies have to register as they are instantiated.
    EXPECT_EQ(physics.bodyCount(), 2u);
    EXPECT_EQ(physics.colliderCount(), 3u);
    EXPECT_EQ(b.GetComponent<Rigidbody>()->mass, 3);
    StepFrames(w, 144);
    EXPECT_NEAR(a.transform().position().y, 1.0f, 0.03f);
    EXPECT_NEAR(b.transform().position().y, 1.0f, 0.03f);
    EXPECT_NEAR(b.transform().position().x, 4.0f, 1e-3f);
    EXPECT_EQ(original.transform().position(), Vector3(0)) << "the template never moves";

    // The ball rests with its centre at 1, so the larger radius puts its lower side 0.5 into the
    // floor. The simulation must notice the new shape and push it up to 0.5 + 1 = 1.5.
    b.GetComponent<SphereCollider>()->radius = 1;
    w.Destroy(a);
    StepFrames(w, 144);
    EXPECT_NEAR(b.transform().position().y, 1.5f, 0.03f);
    // With one copy destroyed, the other body remains, and its collider and the floor's are the
    // two still counted.
    EXPECT_EQ(physics.bodyCount(), 1u);
    EXPECT_EQ(physics.colliderCount(), 2u);
}

}  // namespace
