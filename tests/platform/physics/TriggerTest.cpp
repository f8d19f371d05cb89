/*
 * Checks which trigger callbacks arrive, at whom and in which step, as colliders overlap, part,
 * change settings or drop out. A test places colliders, gives the objects it watches a TriggerLog,
 * steps the world and compares the lines from TakeTriggerLog with the expected ones. A line such
 * as "2 enter player<-wall" holds the step counted from 1 in that world, the event, the receiver
 * and the other object. The log is global and taking it also empties it, so a comparison covers
 * just the steps since the log was last taken or cleared.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/physics/PhysicsTestScene.h"

using namespace physics_test;

namespace {

using Log = std::vector<std::string>;

class PhysicsTriggers : public ::testing::Test {
protected:
    // Runs once per test, so the tests that loop over cases with a World of their own clear the
    // log again inside the loop.
    void SetUp() override { gTriggerLog.clear(); }

    // A kinematic player whose unit box trigger the test moves by hand.
    BoxCollider& Player(const Vector3& position = Vector3(0)) {
        auto& box = Spawn(world, "player", position);
        box.isTrigger = true;
        AddBody(box, true);
        box.gameObject().AddComponent<TriggerLog>();
        return box;
    }
    // Adds no body, and logs on this side too, so an overlap with the player yields a line from
    // both objects. The collider is returned so that a test can change it between steps.
    template <class C = BoxCollider>
    C& Static(const std::string& name, const Vector3& position, bool trigger = false) {
        auto& c = Spawn<C>(world, name, position);
        c.isTrigger = trigger;
        // The type of c depends on C, so the template keyword is needed for the compiler to read
        // the angle brackets as template arguments.
        c.gameObject().template AddComponent<TriggerLog>();
        return c;
    }

    World world;
};

TEST_F(PhysicsTriggers, KinematicTriggerEntersStaysAndExitsStaticCollidersOnExactFrames) {
    auto& player = Player();
    Static("wall", {0, 0, 3});
    Static("zone", {0, 0, 6}, true);
    // Unit boxes overlap while their centres are less than 1 apart along z.
    const float path[] = {0, 2.2f, 3.0f, 4.5f, 5.5f, 6.2f, 7.5f};
    // One position per step. The gap to the wall at 3 is 0.8 in step 2 (enter), 0 in step 3 (stay)
    // and 1.5 in step 4 (exit). At 4.5 the zone at 6 is also 1.5 away, so step 4 logs nothing for
    // it; 5.5, 6.2 and 7.5 then repeat the cycle with the zone.
    for (float z : path) {
        player.transform().setPosition({0, 0, z});
        world.Step(kFrame);
    }
    EXPECT_EQ(TakeTriggerLog(), (Log{
                                    "2 enter player<-wall", "2 enter wall<-player",
                                    "3 stay player<-wall", "3 stay wall<-player",
                                    "4 exit player<-wall", "4 exit wall<-player",
                                    "5 enter player<-zone", "5 enter zone<-player",
                                    "6 stay player<-zone", "6 stay zone<-player",
                                    "7 exit player<-zone", "7 exit zone<-player",
                                }));
}

TEST_F(PhysicsTriggers, OverlapFollowsTheShapesNotTheirBounds) {
    // The box's nearest corner is at (0.4, 0.4), about 0.57 from the ball's centre and so beyond
    // its radius. At (0.8, 0, 0) further down, the nearest face is 0.3 from the centre, which is
    // inside.
    auto& player = Player({0.9f, 0.9f, 0});  // bounds overlap the ball's, the box's corner stays outside it
    Static<SphereCollider>("ball", {0, 0, 0});
    world.Step(kFrame);
    EXPECT_EQ(TakeTriggerLog(), Log{});
    player.transform().setPosition({0.8f, 0, 0});
    world.Step(kFrame);
    EXPECT_EQ(TakeTriggerLog(), (Log{"2 enter player<-ball", "2 enter ball<-player"}));
}

// One overlap gives three callbacks: the touching collider's object and the object holding the
// body both hear of the wall, while the wall hears once, of the hand and not of the rig. Which
// side is the trigger makes no difference to the expected lines.
TEST_F(PhysicsTriggers, CallbacksReachTheObjectOfTheBodyAColliderBelongsTo) {
    struct Case {
        const char* name;
        bool childIsTrigger;  // else the static collider is the trigger
        Log expected;
    };
    const Case cases[] = {
        {"trigger on the body's child", true, {"1 enter hand<-wall", "1 enter rig<-wall", "1 enter wall<-hand"}},
        {"solid child in a static trigger", false, {"1 enter hand<-wall", "1 enter rig<-wall", "1 enter wall<-hand"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        gTriggerLog.clear();
        GameObject& rig = w.CreateGameObject("rig");
        rig.AddComponent<TriggerLog>();
        rig.AddComponent<BoxCollider>();  // touches the hand: parts of one body never trigger each other
        AddBody(rig.transform(), true);
        auto& hand = Spawn<SphereCollider>(w, "hand", {0, 0, 0.8f}, &rig.transform());
        hand.isTrigger = c.childIsTrigger;
        hand.gameObject().AddComponent<TriggerLog>();
        // The wall's near face is at z = 1, only 0.2 from the hand's centre, while the rig's own
        // box ends at 0.5. Only the hand can therefore cause the callbacks.
        auto& wall = Spawn(w, "wall", {0, 0, 1.5f});
        wall.isTrigger = !c.childIsTrigger;
        wall.gameObject().AddComponent<TriggerLog>();
        w.Step(kFrame);
        EXPECT_EQ(TakeTriggerLog(), c.expected);
        // The hand was given no body of its own, so its attached body has to be found on the
        // parent.
        EXPECT_EQ(hand.attachedRigidbody(), rig.GetComponent<Rigidbody>());
    }
}

TEST_F(PhysicsTriggers, LeavingByDisableDeactivationOrDestructionIsSilentAndComingBackEntersAgain) {
    struct Case {
        const char* name;
        // An empty comeBack marks a case with no way back.
        std::function<void(World&, Collider& player, Collider& wall)> leave, comeBack;
    };
    const Case cases[] = {
        {"player collider disabled", [](World&, Collider& p, Collider&) { p.setEnabled(false); },
         [](World&, Collider& p, Collider&) { p.setEnabled(true); }},
        {"wall collider disabled", [](World&, Collider&, Collider& w) { w.setEnabled(false); },
         [](World&, Collider&, Collider& w) { w.setEnabled(true); }},
        {"player deactivated", [](World&, Collider& p, Collider&) { p.gameObject().SetActive(false); },
         [](World&, Collider& p, Collider&) { p.gameObject().SetActive(true); }},
        {"wall destroyed", [](World& world, Collider&, Collider& w) { world.Destroy(w.gameObject()); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        gTriggerLog.clear();
        auto& player = Spawn(w, "player", {0, 0, 0});
        player.isTrigger = true;
        player.gameObject().AddComponent<TriggerLog>();
        auto& wall = Spawn(w, "wall", {0, 0, 0.5f});
        wall.gameObject().AddComponent<TriggerLog>();
        w.Step(kFrame);
        ASSERT_EQ(TakeTriggerLog(), (Log{"1 enter player<-wall", "1 enter wall<-player"}));
        c.leave(w, player, wall);
        w.Step(kFrame);  // a destroyed object is still there during this frame's physics
        // Stay lines are accepted in step 2, since a destroyed wall still takes part in it; only
        // an exit would be wrong. Steps 3 and 4 must then log nothing at all, which puts the
        // return in step 5.
        for (const std::string& line : TakeTriggerLog()) EXPECT_EQ(line.find("exit"), std::string::npos) << line;
        StepFrames(w, 2);
        EXPECT_EQ(TakeTriggerLog(), Log{});
        // After Destroy the wall reference must not be used again, so that case ends here.
        if (!c.comeBack) continue;
        c.comeBack(w, player, wall);
        w.Step(kFrame);
        EXPECT_EQ(TakeTriggerLog(), (Log{"5 enter player<-wall", "5 enter wall<-player"}));
    }
}

// The shapes overlap in both steps, so an engine that compared overlaps alone would report a stay.
// Disabling has to forget the pair at once, even though no step runs while the collider is off.
TEST_F(PhysicsTriggers, AColliderDisabledAndEnabledBetweenTwoStepsEntersAgain) {
    auto& player = Player();
    Static("wall", {0, 0, 0.5f});
    world.Step(kFrame);
    TakeTriggerLog();
    player.setEnabled(false);
    player.setEnabled(true);
    world.Step(kFrame);
    EXPECT_EQ(TakeTriggerLog(), (Log{"2 enter player<-wall", "2 enter wall<-player"}));
}

// Turns off another collider from inside its own enter callback.
class Saboteur final : public ComponentOf<Saboteur> {
public:
    Ref<Collider> victim;
    bool destroy = false;
    void OnTriggerEnter(Collider&) override {
        // An empty reference turns the callback into a no-op, which the test uses later to disarm
        // it.
        if (!victim) return;
        if (destroy)
            world().DestroyImmediate(victim->gameObject());
        else
            victim->setEnabled(false);
    }
};

TEST_F(PhysicsTriggers, ACallbackThatRemovesACollidersSilencesItsLaterCallbacks) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "disabled");
        World w;
        gTriggerLog.clear();
        auto& player = Spawn(w, "player", {0, 0, 0});
        player.isTrigger = true;
        player.gameObject().AddComponent<TriggerLog>();
        auto& a = Spawn(w, "a", {0.5f, 0, 0});  // created first, so its pair is dispatched first
        auto& saboteur = a.gameObject().AddComponent<Saboteur>();
        a.gameObject().AddComponent<TriggerLog>();
        auto& b = Spawn(w, "b", {-0.5f, 0, 0});
        b.gameObject().AddComponent<TriggerLog>();
        saboteur.victim = &b;
        saboteur.destroy = destroy;
        // The player overlaps both a and b in this step. The pair with a goes first and its
        // callback removes b, so the pair already found with b must be dropped before either side
        // hears of it.
        w.Step(kFrame);
        EXPECT_EQ(TakeTriggerLog(), (Log{"1 enter player<-a", "1 enter a<-player"}));
        StepFrames(w, 2);
        EXPECT_EQ(TakeTriggerLog(),
                  (Log{"2 stay player<-a", "2 stay a<-player", "3 stay player<-a", "3 stay a<-player"}));
        // The reference b no longer refers to a live collider in the destroy case, so the part
        // that enables it again applies only to the disabled one.
        if (destroy) continue;
        saboteur.victim = nullptr;
        b.setEnabled(true);
        w.Step(kFrame);
        // The overlap with b has lasted since step 1 but was not reported, so it counts as an
        // enter now. Enters are expected ahead of stays within one step.
        EXPECT_EQ(TakeTriggerLog(),
                  (Log{"4 enter player<-b", "4 enter b<-player", "4 stay player<-a", "4 stay a<-player"}));
    }
}

TEST_F(PhysicsTriggers, SettingsChangedAtRunTimeTakeEffectAtTheNextStep) {
    auto& left = Static("left", {0, 0, 0});
    auto& right = Static<SphereCollider>("right", {1.2f, 0, 0});
    world.Step(kFrame);
    left.isTrigger = true;  // two solids apart: nothing
    world.Step(kFrame);
    EXPECT_EQ(TakeTriggerLog(), Log{});
    // The box ends at 0.5 and the sphere's centre is at 1.2, so the gap to bridge is 0.7 and a
    // radius of 0.8 reaches across it. Moving the centre by 1 below puts it 1.7 from the box, out
    // of reach again.
    right.radius = 0.8f;
    world.Step(kFrame);
    EXPECT_EQ(TakeTriggerLog(), (Log{"3 enter left<-right", "3 enter right<-left"}));
    right.center = Vector3(1, 0, 0);
    world.Step(kFrame);
    EXPECT_EQ(TakeTriggerLog(), (Log{"4 exit left<-right", "4 exit right<-left"}));
    left.isTrigger = false;
    right.center = Vector3(0);
    world.Step(kFrame);
    EXPECT_EQ(TakeTriggerLog(), Log{}) << "two solids never trigger";
}

TEST_F(PhysicsTriggers, IgnoredLayerPairsNeverTriggerAndANewWorldStartsWithEverythingColliding) {
    auto& player = Player();
    player.gameObject().layer = 8;
    Static("wall", {0, 0, 0.5f}).gameObject().layer = 9;
    Physics::IgnoreLayerCollision(8, 9);
    // Set as (8, 9) and read as (9, 8): the order of the two layers must not matter.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    world.Step(kFrame);
    EXPECT_EQ(TakeTriggerLog(), Log{});
    Physics::IgnoreLayerCollision(9, 8, false);
    world.Step(kFrame);
    EXPECT_EQ(TakeTriggerLog(), (Log{"2 enter player<-wall", "2 enter wall<-player"}));
    Physics::IgnoreLayerCollision(8, 9);
    {
        // The Physics calls name no world, so they act on the current one. A new World takes that
        // role with an empty ignore table, and when it goes out of scope the fixture's world
        // answers again with its own settings.
        World fresh;
        EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 9));
    }
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 9));
}

}  // namespace
