/*
 * Checks rays, sphere casts and overlap queries against shapes whose faces can be worked out by
 * hand. A test places its colliders, steps the World so that the simulation takes them over, and
 * then queries through the static Physics calls. Filtering by layer, trigger setting and distance
 * comes first, then transformed shapes, bodies made of several colliders, and sphere queries. The
 * last test shows when a moved transform becomes visible to queries. Default boxes are unit cubes
 * and default spheres have radius 0.5, which is where most expected distances come from.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Quaternions.h"
#include "platform/physics/PhysicsTestScene.h"

using namespace physics_test;

namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 2e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The pointer is borrowed from the object's name, so it is good only while that object lives and
// keeps its name.
const char* NameOf(const RaycastHit& hit) { return hit.collider ? hit.collider->gameObject().name.c_str() : "none"; }

class PhysicsRaycast : public ::testing::Test {
protected:
    // The flag is static and one test changes it for its cases, so it is put back here even when
    // an assertion ends that test early.
    void TearDown() override { Physics::queriesHitTriggers = true; }
    World world;
};

TEST_F(PhysicsRaycast, NearestHitHonoursMaskTriggersAndDistance) {
    Spawn(world, "ignored", {0, 0, 1}).gameObject().layer = Layers::NameToLayer("Ignore Raycast");
    Spawn(world, "trigger", {0, 0, 3}).isTrigger = true;
    Spawn(world, "far", {0, 0, 10}).gameObject().layer = 8;
    Spawn(world, "near", {0, 0, 5});  // created last: the nearest hit wins, not the order
    world.Step(kFrame);

    using Q = QueryTriggerInteraction;
    struct Case {
        int mask;
        Q triggers;
        // Matters only for UseGlobal: the Collide row hits the trigger although this is false, and
        // the Ignore rows skip it although this is true.
        bool globalTriggers;
        float maxDistance;
        const char* expected;  // "none" when nothing is hit
        float distance;
    };
    // Each distance is the box's z less its half-size, so the box at 5 is hit at 4.5. The limits
    // 4.4 and 4.6 lie on either side of that face. The box on the Ignore Raycast layer is nearest
    // of all, yet it turns up only with kAllLayers.
    const Case cases[] = {
        {kDefaultRaycastLayers, Q::UseGlobal, true, Physics::kInfinity, "trigger", 2.5f},
        {kDefaultRaycastLayers, Q::Ignore, true, Physics::kInfinity, "near", 4.5f},
        {kDefaultRaycastLayers, Q::UseGlobal, false, Physics::kInfinity, "near", 4.5f},
        {kDefaultRaycastLayers, Q::Collide, false, Physics::kInfinity, "trigger", 2.5f},
        {kAllLayers, Q::Ignore, true, Physics::kInfinity, "ignored", 0.5f},
        {Layers::GetMask({"Player"}), Q::Ignore, true, Physics::kInfinity, "far", 9.5f},
        {kDefaultRaycastLayers, Q::Ignore, true, 4.4f, "none", 0},
        {kDefaultRaycastLayers, Q::Ignore, true, 4.6f, "near", 4.5f},
        {0, Q::Collide, true, Physics::kInfinity, "none", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("expect ") + c.expected + " with mask " + std::to_string(c.mask) + " and max " +
                     std::to_string(c.maxDistance));
        Physics::queriesHitTriggers = c.globalTriggers;
        RaycastHit hit;
        // The direction has length 2 on purpose: distances and the limit must still count in world
        // units. The overload without a hit is asked with a unit direction and has to agree.
        const bool any = Physics::Raycast({0, 0, 0}, {0, 0, 2}, c.maxDistance, hit, c.mask, c.triggers);
        EXPECT_STREQ(any ? NameOf(hit) : "none", c.expected);
        EXPECT_EQ(Physics::Raycast({0, 0, 0}, {0, 0, 1}, c.maxDistance, c.mask, c.triggers), any);
        if (!any) continue;
        EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
        ExpectNear(hit.point, {0, 0, c.distance});
        ExpectNear(hit.normal, {0, 0, -1});
        // Without a body the hit's transform is that of the collider itself.
        EXPECT_EQ(hit.transform(), &hit.collider->transform());
    }
}

TEST_F(PhysicsRaycast, AShapeThatContainsTheOriginIsNotHitWhateverTheDirection) {
    // A drone's own sphere around the start of its line of fire, and a wall beyond it.
    auto& own = Spawn<SphereCollider>(world, "own", {-5, 4, 20});
    // The centre ends up at (-5, 4.15, 20), about 0.17 from the ray's origin, so the origin lies
    // well inside the radius of 0.65.
    own.radius = 0.65f;
    own.center = {0, 0.15f, 0};
    Spawn(world, "wall", {-5, 4, 10});
    world.Step(kFrame);
    const Vector3 origin{-4.931f, 4, 20};
    // The first direction is -z with the rounding of a rotation in it, the second is exact, and
    // the third is slightly slanted. Over the 9.5 to the wall's near face the slant adds about
    // 0.33 sideways and 0.17 vertically, which still meets the wall.
    for (const Vector3& direction : {Quaternions::Euler(0, 180, 0) * Vector3(0, 0, 1), Vector3(0, 0, -1),
                                     Quaternions::Euler(1, 178, 0) * Vector3(0, 0, 1)}) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(origin, direction, 100, hit));
        EXPECT_STREQ(NameOf(hit), "wall") << direction.x << " " << direction.y << " " << direction.z;
    }
}

TEST_F(PhysicsRaycast, RotatedScaledAndParentedShapesAreHitWhereTheyAre) {
    struct Case {
        const char* name;
        std::function<void(World&)> build;
        Vector3 origin, direction;
        float distance;
        Vector3 normal;
    };
    // Half the diagonal of a unit square, and also sine and cosine of 45 degrees. The turned box
    // has its edge at x = -s; at z = 0.2 the slanted face lies 0.2 further in, so the ray travels
    // 5 - (0.707 - 0.2) = 4.493.
    const float s = std::sqrt(0.5f);
    const Case cases[] = {
        {"box stretched along x then turned a quarter about y",
         [](World& w) {
             auto& box = Spawn(w, "shape", {0, 0, 0});
             // Stretched to half-length 1 along local x, which the quarter turn lays along world
             // z. Seen along x the half-size is still 0.5, so the distance is 5 - 0.5 = 4.5; the
             // next case sees the long side and gets 5 - 1 = 4.
             box.transform().setLocalScale({2, 1, 1});
             box.transform().setRotation(Quaternions::Euler(0, 90, 0));
         },
         {-5, 0, 0}, {1, 0, 0}, 4.5f, {-1, 0, 0}},
        {"the same box from behind",
         [](World& w) {
             auto& box = Spawn(w, "shape", {0, 0, 0});
             box.transform().setLocalScale({2, 1, 1});
             box.transform().setRotation(Quaternions::Euler(0, 90, 0));
         },
         {0, 0, -5}, {0, 0, 1}, 4.0f, {0, 0, -1}},
        {"box turned 45 degrees hit on a slanted face",
         [](World& w) { Spawn(w, "shape", {0, 0, 0}).transform().setRotation(Quaternions::Euler(0, 45, 0)); },
         {-5, 0, 0.2f}, {1, 0, 0}, 5 - (s - 0.2f), {-s, 0, s}},
        {"box under a scaled parent, offset by its centre",
         [](World& w) {
             GameObject& parent = w.CreateGameObject("parent");
             parent.transform().setLocalScale({3, 3, 3});
             // The parent's scale applies to offset and size alike: the centre goes to z = 3 and
             // the half-size to 1.5. The near face is then at 1.5, which is 6.5 from the origin at
             // -5.
             Spawn(w, "shape", {0, 0, 0}, &parent.transform()).center = Vector3(0, 0, 1);
         },
         {0, 0, -5}, {0, 0, 1}, 6.5f, {0, 0, -1}},
        {"sphere takes the largest scale",
         [](World& w) { Spawn<SphereCollider>(w, "shape", {0, 0, 0}).transform().setLocalScale({1, 2, 1}); },
         {-5, 0, 0}, {1, 0, 0}, 4.0f, {-1, 0, 0}},
        {"capsule along x, end on",
         [](World& w) {
             auto& capsule = Spawn<CapsuleCollider>(w, "shape", {0, 0, 0});
             capsule.direction = 0;
             // The height counts the round ends, so the tip is at x = -2 and the ray travels 5 - 2
             // = 3.
             capsule.height = 4;
         },
         {-5, 0, 0}, {1, 0, 0}, 3.0f, {-1, 0, 0}},
        {"capsule along x, from the side",
         [](World& w) {
             auto& capsule = Spawn<CapsuleCollider>(w, "shape", {0, 0, 0});
             capsule.direction = 0;
             // The ray at x = 1.2 meets the straight part, which reaches to 2 - 0.5 = 1.5, so the
             // full radius counts and the normal points straight down.
             capsule.height = 4;
         },
         {1.2f, -5, 0}, {0, 1, 0}, 4.5f, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A World for each case keeps one case's shape out of the next one's rays.
        World w;
        c.build(w);
        w.Step(kFrame);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(c.origin, c.direction, 100, hit));
        EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
        // Works because every direction in the table has length 1.
        ExpectNear(hit.point, c.origin + c.direction * c.distance);
        ExpectNear(hit.normal, c.normal);
    }
}

TEST_F(PhysicsRaycast, AHitOnABodyNamesTheChildColliderAndTheBodysTransform) {
    GameObject& body = world.CreateGameObject("body");
    body.transform().setPosition({0, 0, 10});
    AddBody(body.transform(), true);
    std::vector<BoxCollider*> parts;
    for (const char* name : {"left", "middle", "right"})
        parts.push_back(&Spawn(world, name, {0, 0, 10}, &body.transform()));
    // The parts are spread out before the first step, so the simulation first sees them at x = -2,
    // 0 and 2.
    parts[0]->transform().setLocalPosition({-2, 0, 0});
    parts[2]->transform().setLocalPosition({2, 0, 0});
    world.Step(kFrame);

    // A miss returns an empty hit whose collider is null, which NameOf turns into "none", so hits
    // and misses can be checked in the same way.
    auto hitAt = [](float x) {
        RaycastHit hit;
        return Physics::Raycast({x, 0, 0}, {0, 0, 1}, 100, hit) ? hit : RaycastHit{};
    };
    EXPECT_STREQ(NameOf(hitAt(-2)), "left");
    EXPECT_STREQ(NameOf(hitAt(2)), "right");
    // The collider is the child's, but transform and rigidbody belong to the object that carries
    // the body.
    EXPECT_EQ(hitAt(2).transform(), &body.transform());
    EXPECT_EQ(hitAt(2).rigidbody(), body.GetComponent<Rigidbody>());
    // Removing a part reorders the body's compound; the others keep their names and can still move.
    parts[0]->setEnabled(false);
    // No step has run since the part was disabled: removal shows at once, whereas the moves
    // further down wait for a step.
    EXPECT_STREQ(NameOf(hitAt(-2)), "none");
    EXPECT_STREQ(NameOf(hitAt(0)), "middle");
    EXPECT_STREQ(NameOf(hitAt(2)), "right");
    EXPECT_NEAR(hitAt(2).distance, 9.5f, 2e-3f);
    parts[2]->transform().setLocalPosition({4, 0, 0});
    world.Step(kFrame);
    EXPECT_STREQ(NameOf(hitAt(2)), "none");
    EXPECT_STREQ(NameOf(hitAt(4)), "right");
    EXPECT_STREQ(NameOf(hitAt(0)), "middle");
    // Down to one part, which still moves with the body and on its own.
    parts[1]->setEnabled(false);
    EXPECT_STREQ(NameOf(hitAt(0)), "none");
    EXPECT_STREQ(NameOf(hitAt(4)), "right");
    // Part and body move within the same step, and both must count: x = 6 from the part, and a
    // near face at 12 - 0.5 = 11.5 from the body.
    parts[2]->transform().setLocalPosition({6, 0, 0});
    body.transform().setPosition({0, 0, 12});
    world.Step(kFrame);
    EXPECT_STREQ(NameOf(hitAt(4)), "none");
    EXPECT_EQ(hitAt(6).transform(), &body.transform());
    EXPECT_NEAR(hitAt(6).distance, 11.5f, 2e-3f);
}

TEST_F(PhysicsRaycast, SphereQueriesTouchWhatTheSphereReaches) {
    Spawn(world, "wall", {0, 0, 5});
    Spawn<SphereCollider>(world, "ball", {2, 0, 0});
    Spawn(world, "zone", {0, 2, 0}).isTrigger = true;
    world.Step(kFrame);

    RaycastHit hit;
    // The distance is how far the sphere's centre travels: the wall's face at 4.5 less the radius
    // 0.5 gives 4.0. The hit point is the place of contact, at 4.5. A limit of 3.9 therefore falls
    // just short.
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit));
    EXPECT_STREQ(NameOf(hit), "wall");
    EXPECT_NEAR(hit.distance, 4.0f, 1e-2f);
    ExpectNear(hit.point, {0, 0, 4.5f}, 1e-2f);
    ExpectNear(hit.normal, {0, 0, -1}, 1e-2f);
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 3.9f));

    // Starts with a null entry to show that a query replaces the list's content instead of adding
    // to it.
    std::vector<Collider*> found{nullptr};
    // Ball and zone both begin 1.5 from the origin, so a radius of 1.6 reaches them and 1.4 does
    // not. The checks on found fix the order of the results as well.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1.6f, found), 2);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_STREQ(found[0]->gameObject().name.c_str(), "ball");
    EXPECT_STREQ(found[1]->gameObject().name.c_str(), "zone");
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1.6f, found, kAllLayers, QueryTriggerInteraction::Ignore), 1);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1.4f, found), 0);
    // The wall's face is 0.5 away from this centre, between the two radii tried.
    EXPECT_TRUE(Physics::CheckSphere({0, 0, 4}, 0.6f));
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 4}, 0.4f));
}

TEST_F(PhysicsRaycast, QueriesSeeMovesAfterTheStepOrAfterSyncTransforms) {
    auto& box = Spawn(world, "box", {0, 0, 5});
    world.Step(kFrame);
    box.transform().setPosition({0, 0, 8});
    RaycastHit hit;
    // The transform has moved but the simulation has not been told, so the ray still finds the
    // face at 5 - 0.5 = 4.5.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 2e-3f);
    // Brings the move to the queries without advancing the simulation; the face is then found at
    // 7.5.
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 2e-3f);
}

}  // namespace
