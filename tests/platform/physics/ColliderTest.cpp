/*
 * Checks the world-space box that a collider reports around itself once its transform's rotation
 * and scale are applied. Each case builds one shape in a World of its own and compares centre and
 * half-sizes with values worked out by hand.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Quaternions.h"
#include "platform/physics/PhysicsTestScene.h"

using namespace physics_test;

namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(ColliderBounds, EnclosesTheScaledAndTurnedShape) {
    struct Case {
        const char* name;
        std::function<Collider&(World&)> build;
        Vector3 center, extents;
    };
    const Case cases[] = {
        {"box turned a quarter about y swaps x and z",
         [](World& w) -> Collider& {
             auto& box = Spawn(w, "b", {1, 0, 0});
             box.size = {1, 2, 3};
             // The quarter turn carries this local z offset onto world x, so the centre is 1 + 1 =
             // 2. The half-sizes (0.5, 1, 1.5) become (1.5, 1, 0.5).
             box.center = {0, 0, 1};
             box.transform().setRotation(Quaternions::Euler(0, 90, 0));
             return box;
         },
         {2, 0, 0}, {1.5f, 1, 0.5f}},
        {"sphere under non-uniform scale",
         [](World& w) -> Collider& {
             auto& ball = Spawn<SphereCollider>(w, "s", {0, 1, 0});
             // A sphere stays a sphere: the largest scale, 3, multiplies the radius 0.5 and gives
             // 1.5 on every axis.
             ball.transform().setLocalScale({1, 3, 2});
             return ball;
         },
         {0, 1, 0}, {1.5f, 1.5f, 1.5f}},
        {"capsule along z",
         [](World& w) -> Collider& {
             auto& capsule = Spawn<CapsuleCollider>(w, "c", {0, 0, 0});
             capsule.direction = 2;
             // The height includes the round ends, so the half-size along z is 3 / 2 = 1.5, not
             // 1.5 plus the radius.
             capsule.height = 3;
             capsule.radius = 0.25f;
             return capsule;
         },
         {0, 0, 0}, {0.25f, 0.25f, 1.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        // No Step runs first, so bounds() has to reflect the transform as it stands at the call.
        const Collider::Bounds b = c.build(w).bounds();
        ExpectNear(b.center, c.center, 1e-5f);
        ExpectNear(b.extents, c.extents, 1e-5f);
    }
}

}  // namespace
