/*
 * Drives a prefab pool through a stepped World: copies of a template are spawned, returned, reused
 * and replaced. The fixture hangs the template under the world's templates root and gives it a
 * Counter, whose copies record how often they were enabled and started. Returns and destructions
 * take effect while the world steps, so the tests step frames between a request and its check.
 */
#include <gtest/gtest.h>

#include "platform/core/PrefabPool.h"
#include "platform/core/Quaternions.h"
#include "platform/core/World.h"

using namespace platform;

namespace {

class Counter final : public ComponentOf<Counter> {
public:
    int enables = 0, starts = 0;
    void OnEnable() override { ++enables; }
    void Start() override { ++starts; }
};

struct PoolFixture : ::testing::Test {
    World world;
    GameObject* tpl = nullptr;
    // Declared after world because its initializer calls into it, and members are initialized in
    // declaration order.
    PrefabPool& pool = world.GetOrCreate<PrefabPool>();
    PoolFixture() {
        tpl = &world.CreateGameObject("Shot", &world.TemplatesRoot());
        tpl->AddComponent<Counter>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(0.1);
    }
};

TEST_F(PoolFixture, ASpawnReusesAReturnedCopyAndRunsItsEnableAgainButNotItsStart) {
    GameObject& a = pool.Spawn(*tpl, {1, 2, 3}, Quaternions::Identity());
    Frames(1);
    pool.Despawn(a);
    EXPECT_TRUE(a.activeInHierarchy());  // returns at the end of the frame, as a destruction would
    Frames(1);
    EXPECT_FALSE(a.activeInHierarchy());
    GameObject& b = pool.Spawn(*tpl, {4, 5, 6}, Quaternions::Euler(0, 90, 0));
    Frames(1);
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(pool.Size(*tpl), 1);
    EXPECT_NEAR(b.transform().position().x, 4, 1e-5);
    auto* c = b.GetComponent<Counter>();
    EXPECT_EQ(c->enables, 2);  // once per spawn
    EXPECT_EQ(c->starts, 1);
}

TEST_F(PoolFixture, ADelayedReturnWaitsGameTimeAndALaterCallReplacesIt) {
    pool.Prewarm(*tpl, 2);
    EXPECT_EQ(pool.Size(*tpl), 2);
    EXPECT_EQ(pool.InUse(*tpl), 0);
    GameObject& a = pool.Spawn(*tpl, {}, Quaternions::Identity());
    GameObject& b = pool.Spawn(*tpl, {}, Quaternions::Identity());
    EXPECT_NE(&a, &b);
    pool.Despawn(a, 0.35f);
    pool.Despawn(b, 0.35f);
    // Three frames make 0.3 s, short of the 0.35 s delay; the fourth, below, reaches 0.4 s and
    // returns both copies.
    Frames(3);
    EXPECT_TRUE(a.activeInHierarchy());
    pool.Spawn(*tpl, {}, Quaternions::Identity());  // every copy is in use: a third is made
    EXPECT_EQ(pool.Size(*tpl), 3);
    Frames(1);
    EXPECT_FALSE(a.activeInHierarchy());
    EXPECT_FALSE(b.activeInHierarchy());
    EXPECT_EQ(pool.InUse(*tpl), 1);

    GameObject& again = pool.Spawn(*tpl, {}, Quaternions::Identity());
    pool.Despawn(again, 5);
    // Replaces the 5 s delay: one 0.1 s frame covers 0.05 s but not 5 s.
    pool.Despawn(again, 0.05f);
    Frames(1);
    EXPECT_FALSE(again.activeInHierarchy());
}

TEST_F(PoolFixture, AnObjectFromNoPoolIsDestroyedAndADestroyedCopyIsReplaced) {
    auto& loose = world.CreateGameObject("loose");
    // The Ref can be tested after the object is gone, when the plain reference must not be used.
    Ref<GameObject> looseRef = &loose;
    pool.Despawn(loose, 0);
    Frames(1);
    EXPECT_FALSE(looseRef);

    GameObject& a = pool.Spawn(*tpl, {}, Quaternions::Identity());
    world.Destroy(a);
    Frames(1);
    GameObject& b = pool.Spawn(*tpl, {}, Quaternions::Identity());
    EXPECT_TRUE(b.activeInHierarchy());
    // Still one: the destroyed copy no longer counts, and b took its place.
    EXPECT_EQ(pool.Size(*tpl), 1);
}

}  // namespace
