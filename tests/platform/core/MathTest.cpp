/*
 * Pins the conventions of the math layer: axis directions, order of rotations, parent and child
 * poses, rounding and random ranges. Expected values are worked out by hand or built in a second
 * way, and compared with a small tolerance where rounding may creep in.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/core/Mathf.h"
#include "platform/core/Quaternions.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"

using namespace platform;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Rotation, LeftHandedAxesAndEulerZXYOrder) {
    // A quarter turn about y takes forward to the right, and in the next line one about x takes
    // forward down. A right-handed reading would flip the sign of the second.
    ExpectNear(Quaternions::Euler(0, 90, 0) * Vector3(0, 0, 1), {1, 0, 0});
    ExpectNear(Quaternions::Euler(90, 0, 0) * Vector3(0, 0, 1), {0, -1, 0});
    // z first, then x, then y.
    Quaternion q = Quaternions::Euler(30, 40, 50);
    // A product applies its rightmost factor first, so z stands last.
    Quaternion manual = Quaternions::AngleAxis(40, {0, 1, 0}) * Quaternions::AngleAxis(30, {1, 0, 0}) *
                        Quaternions::AngleAxis(50, {0, 0, 1});
    EXPECT_LT(Quaternions::Angle(q, manual), 1e-3f);
}

TEST(Rotation, EulerGetterRoundTripsInto0To360) {
    const Vector3 cases[] = {{-18.793f, 0, 0}, {10, 200, 350}, {53.608f, -1.727f, 1.446f}, {0, -90, 0}};
    for (const auto& e : cases) {
        Vector3 back = Quaternions::ToEuler(Quaternions::Euler(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        // Different angle triples can describe the same rotation, so the rotations are compared
        // and not the numbers.
        EXPECT_LT(Quaternions::Angle(Quaternions::Euler(back), Quaternions::Euler(e)), 1e-2f);
    }
    // -18.793 + 360 = 341.207.
    EXPECT_NEAR(Quaternions::ToEuler(Quaternions::Euler(-18.793f, 0, 0)).x, 341.207f, 1e-3f);
}

TEST(Transform, WorldValuesFollowParentsAndSetParentKeepsTheWorldPose) {
    World world;
    auto& parent = world.CreateGameObject("parent");
    auto& child = world.CreateGameObject("child", &parent.transform());
    parent.transform().setPosition({0, 0, 20});
    parent.transform().setEulerAngles({0, 90, 0});
    child.transform().setLocalPosition({0, 0, 1});
    // The parent's quarter turn takes the child's local +z to world +x, so the child lands at (0,
    // 0, 20) + (1, 0, 0).
    ExpectNear(child.transform().position(), {1, 0, 20});
    ExpectNear(child.transform().forward(), {1, 0, 0});
    parent.transform().setPosition({0, 0, 40});  // the cached child pose must follow
    ExpectNear(child.transform().position(), {1, 0, 40});

    auto& other = world.CreateGameObject("other");
    other.transform().setPosition({5, 0, 0});
    child.transform().SetParent(&other.transform());
    ExpectNear(child.transform().position(), {1, 0, 40});
    // The world position is kept, so the local one becomes (1, 0, 40) - (5, 0, 0).
    ExpectNear(child.transform().localPosition(), {-4, 0, 40});
    // The child also keeps its quarter turn. Its right axis points to world -z, so a point one
    // unit along +z from it lies at local x = -1.
    ExpectNear(child.transform().InverseTransformPoint({1, 0, 41}), {-1, 0, 0});
    EXPECT_EQ(other.transform().Find("child"), &child.transform());
    EXPECT_EQ(parent.transform().Find("child"), nullptr);
}

TEST(Mathf, LerpClampsAndRoundingGoesHalfToEven) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 1.5f), 10);
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, -1), 0);
    const std::pair<float, int> rounding[] = {{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {2.4f, 2}, {2.6f, 3}, {0.5f, 0}};
    for (auto [v, expected] : rounding) EXPECT_EQ(Mathf::RoundToInt(v), expected) << v;
}

TEST(Random, IntegerRangesIncludeBothEndsAndSeedsRepeat) {
    Random::InitState(7);
    std::map<int, int> seen;
    // With 2000 draws over four values a missing one is next to impossible, and the fixed seed
    // makes the outcome repeat.
    for (int i = 0; i < 2000; ++i) ++seen[Random::Range(1, 4)];
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen.begin()->first, 1);
    EXPECT_EQ(seen.rbegin()->first, 4);
    for (int i = 0; i < 2000; ++i) EXPECT_LT(Random::RangeExclusive(0, 3), 3);

    Random::InitState(42);
    int a = Random::Range(0, 1000000);
    float f = Random::Range(0.0f, 1.0f);
    // The integer and the float are drawn in the same order as before, since a draw moves the
    // sequence on; the float must match exactly.
    Random::InitState(42);
    EXPECT_EQ(Random::Range(0, 1000000), a);
    EXPECT_EQ(Random::Range(0.0f, 1.0f), f);
}

}  // namespace
