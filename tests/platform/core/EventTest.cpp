/*
 * Checks what an event does when its handlers change the handler list during a call, and when a
 * handler's owner is destroyed. Handlers write to a list of calls, and the tests compare that list
 * after each invocation. A handler added during a call must wait for a later outermost one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/World.h"

using namespace platform;

namespace {

std::vector<std::string> gCalls;

class Listener final : public ComponentOf<Listener> {
public:
    void Heard(int value, const std::string& text) { gCalls.push_back(gameObject().name + " " + text + std::to_string(value)); }
};

TEST(EventHandlers, AHandlerThatSubscribesManyKeepsRunningAndTheNewOnesWaitForTheNextInvocation) {
    struct State {
        Event<int> e;
        std::vector<int> calls;
        bool grown = false;
    } state;
    // One pointer: small enough to live inside the handler itself, so a moved list would take it away mid-call.
    state.e.Subscribe([s = &state](int v) {
        s->calls.push_back(v);
        if (!s->grown)
            for (int i = 0; i < 100; ++i) s->e.Subscribe([s, i](int) { s->calls.push_back(1000 + i); });
        s->grown = true;
        // Reads the captured pointer again after a hundred subscriptions have made the list grow.
        s->calls.push_back(-v);
    });
    state.e.Invoke(1);
    EXPECT_EQ(state.calls, (std::vector<int>{1, -1}));
    EXPECT_EQ(state.e.size(), 101u);
    state.calls.clear();
    state.e.Invoke(2);
    // The first handler writes 2 and -2, then the hundred new ones write 1000 to 1099, which makes
    // 102.
    ASSERT_EQ(state.calls.size(), 102u);
    EXPECT_EQ(state.calls[2], 1000);
    EXPECT_EQ(state.calls[101], 1099);
}

TEST(EventHandlers, MemberHandlersRunInOrderUntilTheirOwnerIsGoneAndNestedCallsSeeOnlyEarlierOnes) {
    World world;
    gCalls.clear();
    Event<int, const std::string&> e;
    auto& a = world.CreateGameObject("a").AddComponent<Listener>();
    auto& b = world.CreateGameObject("b").AddComponent<Listener>();
    e.Subscribe(&a, &Listener::Heard);
    bool nested = false;
    e.Subscribe([&](int v, const std::string&) {
        // Ends the recursion: the nested call reaches this same handler again.
        if (nested) return;
        nested = true;
        e.Subscribe(&b, &Listener::Heard);  // added while the outer call runs: not in the nested one
        e.Invoke(v + 1, "nested ");
    });
    e.Invoke(1, "outer ");
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a outer 1", "a nested 2"}));
    gCalls.clear();
    e.Invoke(3, "");
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a 3", "b 3"}));
    world.Destroy(a.gameObject());
    world.Step(1.0 / 72);
    gCalls.clear();
    e.Invoke(4, "");
    EXPECT_EQ(gCalls, (std::vector<std::string>{"b 4"}));
    // The destroyed owner's handler has left the list; the lambda and b's handler remain.
    EXPECT_EQ(e.size(), 2u);
}

}  // namespace
