/*
 * Checks that copying an object tree gives an independent tree, and how events treat handlers and
 * owners that go away. References to objects inside the copied tree must point at their copies,
 * while references to outside objects stay as they are. Subscriptions do not travel with a copy.
 */
#include <gtest/gtest.h>

#include "platform/core/Event.h"
#include "platform/core/Quaternions.h"
#include "platform/core/World.h"

using namespace platform;

namespace {

class Linker final : public ComponentOf<Linker> {
public:
    Ref<Transform> inner;
    Ref<GameObject> outer;
    Ref<Linker> self;
    std::vector<Ref<Transform>> list;
    int awakes = 0;
    void Awake() override { ++awakes; }
};

TEST(Instantiate, RemapsReferencesInsideTheTreeAndKeepsOutsideOnes) {
    World world;
    auto& outside = world.CreateGameObject("outside");
    world.BeginBuild();
    // Being under the templates root keeps the tree asleep even after the build scope ends, so
    // Awake first runs on the copy.
    auto& tpl = world.CreateGameObject("tpl", &world.TemplatesRoot());
    auto& child = world.CreateGameObject("child", &tpl.transform());
    auto& grandchild = world.CreateGameObject("grandchild", &child.transform());
    auto& link = tpl.AddComponent<Linker>();
    link.inner = &grandchild.transform();
    link.outer = &outside;
    link.self = &link;
    // One inside and one outside target in the same list show that its elements are remapped one
    // by one.
    link.list = {&child.transform(), &outside.transform()};
    world.EndBuild();
    EXPECT_EQ(link.awakes, 0);  // templates sleep

    GameObject& copy = world.Instantiate(tpl, {1, 2, 3}, Quaternions::Euler(0, 90, 0));
    auto* c = copy.GetComponent<Linker>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->awakes, 1);
    Transform* copiedGrandchild = copy.transform().Find("child/grandchild");
    ASSERT_NE(copiedGrandchild, nullptr);
    EXPECT_NE(copiedGrandchild, &grandchild.transform());
    EXPECT_EQ(c->inner.get(), copiedGrandchild);
    EXPECT_EQ(c->outer.get(), &outside);
    EXPECT_EQ(c->self.get(), c);
    EXPECT_EQ(c->list[0].get(), copy.transform().Find("child"));
    EXPECT_EQ(c->list[1].get(), &outside.transform());
    // The original is untouched.
    EXPECT_EQ(link.inner.get(), &grandchild.transform());
    // The descendants have no offset of their own, so the grandchild sits at the copy's root and
    // the rotation does not move it.
    EXPECT_NEAR(copiedGrandchild->position().x, 1, 1e-5);
    EXPECT_TRUE(copy.activeInHierarchy());
}

TEST(Instantiate, CopiesALiveTreeWithItsActiveFlagsAndEventsStartEmpty) {
    struct Holder final : ComponentOf<Holder> {
        Event<> changed;
    };
    World world;
    auto& live = world.CreateGameObject("live");
    auto& off = world.CreateGameObject("off", &live.transform());
    off.SetActive(false);
    auto& h = live.AddComponent<Holder>();
    int calls = 0;
    h.changed.Subscribe([&] { ++calls; });

    GameObject& copy = world.Instantiate(live);
    EXPECT_EQ(copy.name, "live");
    ASSERT_EQ(copy.transform().childCount(), 1);
    EXPECT_FALSE(copy.transform().GetChild(0)->gameObject().activeSelf());
    // Were the subscription copied along, this would raise calls to 1.
    copy.GetComponent<Holder>()->changed.Invoke();
    EXPECT_EQ(calls, 0);
}

TEST(Events, HandlersMayUnsubscribeDuringAnInvocationAndDeadOwnersAreDropped) {
    World world;
    Event<> e;
    std::vector<int> order;
    // Declared ahead of its value because the first handler captures it by reference, before the
    // second subscription has returned an id.
    Event<>::Id second = 0;
    e.Subscribe([&] {
        order.push_back(1);
        e.Unsubscribe(second);
        e.Subscribe([&] { order.push_back(9); });
    });
    second = e.Subscribe([&] { order.push_back(2); });
    auto& owner = world.CreateGameObject("owner");
    e.Subscribe([&] { order.push_back(3); }, &owner);
    e.Invoke();
    // The second handler is removed before its turn, and the 9 added during the call waits.
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
    world.Destroy(owner);
    world.Step(1.0 / 72);
    order.clear();
    e.Invoke();
    // The first handler adds another 9 here, which waits as well, so one 9 is heard. The third
    // handler went with its owner.
    EXPECT_EQ(order, (std::vector<int>{1, 9}));
}

}  // namespace
