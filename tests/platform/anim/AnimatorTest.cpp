/*
 * Steps small worlds at 72 frames a second and checks what an Animator makes of its controller:
 * the state it is in, the pose it writes to the transforms, and the events it sends. A test builds
 * clips, states and transitions, attaches the controller, changes parameters between steps and
 * reads the outcome after the next step. Events end up in one list shared by the listeners of
 * every world, so it has to be emptied before a test counts them. Most expectations follow from
 * frame counts, with 36 frames to half a second, so changing a clip length or a step count moves
 * them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Log.h"
#include "platform/core/Quaternions.h"
#include "platform/core/World.h"

using namespace platform;

namespace {

using Strings = std::vector<std::string>;
// Shared by every Listener in every world. SetUp empties it for each test, and tests that loop
// over cases clear it again themselves.
Strings gHeard;

// Records every animation event it hears as "<id>:<operation>".
class Listener final : public ComponentOf<Listener> {
public:
    explicit Listener(std::string i) : id(std::move(i)) {}
    std::string id;
    // Accepts any operation name, so an event nobody expected also lands in the list and fails the
    // comparison.
    bool ReceiveMessage(std::string_view operation) override {
        gHeard.push_back(id + ":" + std::string(operation));
        return true;
    }
};

// The clip starts without curves or events; tests add what they need. It is shared so that several
// controllers can play the same one.
std::shared_ptr<AnimationClip> Clip(float length, bool loop) {
    return std::make_shared<AnimationClip>("clip", length, loop);
}

// A turret: "Torreta" with "Base/Canon" below it, and an Animator on "Torreta" added by each test.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override { gHeard.clear(); }

    // Adds the Animator to the given object, or to the root when none is given. The controller is
    // set after the component exists, so binding cannot depend on it being there at creation.
    Animator& Attach(std::shared_ptr<AnimatorController> c, GameObject* on = nullptr) {
        Animator& a = (on ? *on : root).AddComponent<Animator>();
        a.controller = std::move(c);
        return a;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(1.0 / 72);
    }
    static std::string State(const Animator& a) { return std::string(a.GetCurrentAnimatorStateInfo().name); }

    // The world must stay declared before the references below: members are initialised in
    // declaration order, and these objects are created in it.
    World world;
    GameObject& root = world.CreateGameObject("Torreta");
    GameObject& base = world.CreateGameObject("Base", &root.transform());
    GameObject& canon = world.CreateGameObject("Canon", &base.transform());
};

TEST_F(AnimatorTest, StateMachineWalk) {
    auto c = std::make_shared<AnimatorController>();
    c->AddTrigger("Disparar");
    c->AddBool("Abierta");
    c->AddInteger("Fase");
    c->AddBool("Muerto");
    c->AddState("Reposo", Clip(1, true));
    c->AddState("Disparo", Clip(0.5f, false));
    c->AddState("Abierta", Clip(1, true));
    c->AddState("Fase2", Clip(1, true));
    c->AddState("Muerto", Clip(1, false));
    c->AddTransition("Reposo", "Disparo", {AnimatorCondition::Trigger("Disparar")});
    // No condition, only an exit time of 1.0: the state is left once its 0.5 s clip has played
    // through, which takes 36 frames.
    c->AddTransition("Disparo", "Reposo", {}, 1.0f);
    c->AddTransition("Reposo", "Abierta", {AnimatorCondition::If("Abierta")});
    c->AddTransition("Abierta", "Reposo", {AnimatorCondition::IfNot("Abierta")});
    c->AddTransition("Abierta", "Fase2", {AnimatorCondition::Greater("Fase", 1)});
    c->AddAnyStateTransition("Muerto", {AnimatorCondition::If("Muerto")});
    Animator& a = Attach(c);

    struct Step {
        const char* what;
        std::function<void(Animator&)> act;
        int frames;
        const char* state;
        bool triggerSet;
    };
    auto none = [](Animator&) {};
    // One Animator goes through the rows in order, so each starts where the last one ended.
    // Disparo is entered on one frame; 30 more make 31, short of 36, and 10 more make 41, past it.
    // When Abierta turns false the trigger is still waiting, and it takes a further frame to reach
    // Disparo, because a step takes one transition here. Greater is strict: Fase 1 does not pass a
    // threshold of 1, 2 does.
    const Step walk[] = {
        {"starts in the default state", none, 1, "Reposo", false},
        {"a trigger fires its transition and is used up", [](Animator& x) { x.SetTrigger("Disparar"); }, 1,
         "Disparo", false},
        {"before the exit time", none, 30, "Disparo", false},
        {"after the exit time", none, 10, "Reposo", false},
        {"a used trigger does not fire again", none, 40, "Reposo", false},
        {"a bool condition", [](Animator& x) { x.SetBool("Abierta", true); }, 1, "Abierta", false},
        {"a trigger no transition here uses stays set", [](Animator& x) { x.SetTrigger("Disparar"); }, 1,
         "Abierta", true},
        {"a false bool condition", [](Animator& x) { x.SetBool("Abierta", false); }, 1, "Reposo", true},
        {"the waiting trigger is used on the next stage", none, 1, "Disparo", false},
        {"back", none, 40, "Reposo", false},
        {"int not greater", [](Animator& x) { x.SetBool("Abierta", true), x.SetInteger("Fase", 1); }, 1, "Abierta",
         false},
        {"int greater", [](Animator& x) { x.SetInteger("Fase", 2); }, 1, "Fase2", false},
        {"from any state", [](Animator& x) { x.SetBool("Muerto", true); }, 1, "Muerto", false},
        {"an any-state transition does not restart its own state", none, 30, "Muerto", false},
    };
    for (const Step& s : walk) {
        SCOPED_TRACE(s.what);
        s.act(a);
        Frames(s.frames);
        EXPECT_EQ(State(a), s.state);
        // GetBool also reads a trigger, which shows whether it is still waiting or has been used
        // up.
        EXPECT_EQ(a.GetBool("Disparar"), s.triggerSet);
    }
    // One frame on entering plus 30 more, over a 1 s clip. Had the any-state transition, whose
    // condition is still true, restarted the state, this would be close to 0.
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo().normalizedTime, 31.0f / 72, 1e-4f);
}

TEST_F(AnimatorTest, ConditionsCompareTheirParameter) {
    using Mode = AnimatorCondition::Mode;
    struct Case {
        AnimatorParameter::Type type;
        Mode mode;
        float threshold;
        float value;  // set through the parameter's own type
        bool passes;
    };
    using T = AnimatorParameter::Type;
    // The values on the threshold show that Greater and Less are strict. The last row compares a
    // float for equality and must not pass even though 1 equals 1.
    const Case cases[] = {
        {T::Float, Mode::Greater, 0.5f, 0.6f, true},  {T::Float, Mode::Greater, 0.5f, 0.5f, false},
        {T::Float, Mode::Less, 0.5f, 0.4f, true},     {T::Float, Mode::Less, 0.5f, 0.5f, false},
        {T::Int, Mode::Equals, 3, 3, true},           {T::Int, Mode::Equals, 3, 4, false},
        {T::Int, Mode::NotEqual, 3, 4, true},         {T::Int, Mode::NotEqual, 3, 3, false},
        {T::Int, Mode::Less, 0, -1, true},            {T::Int, Mode::Greater, 0, 0, false},
        {T::Bool, Mode::If, 0, 1, true},              {T::Bool, Mode::IfNot, 0, 1, false},
        {T::Bool, Mode::IfNot, 0, 0, true},           {T::Float, Mode::Equals, 1, 1, false},  // not a float test
    };
    Log::SetEcho(false);  // the float equality case is reported as a mistake
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int(k.type) << " mode " << int(k.mode) << " threshold "
                                        << k.threshold << " value " << k.value);
        World w;
        GameObject& go = w.CreateGameObject("x");
        auto c = std::make_shared<AnimatorController>();
        if (k.type == T::Float) c->AddFloat("p");
        if (k.type == T::Int) c->AddInteger("p");
        if (k.type == T::Bool) c->AddBool("p");
        // States without a clip are enough here, since only the transition matters. A is added
        // first and is therefore the default state.
        c->AddState("A", nullptr);
        c->AddState("B", nullptr);
        c->AddTransition("A", "B", {AnimatorCondition{k.mode, "p", k.threshold}});
        Animator& a = go.AddComponent<Animator>();
        a.controller = c;
        if (k.type == T::Float) a.SetFloat("p", k.value);
        if (k.type == T::Int) a.SetInteger("p", static_cast<int>(k.value));
        if (k.type == T::Bool) a.SetBool("p", k.value != 0);
        // A single step is enough to evaluate the condition and, with no crossfade duration, to
        // arrive in B.
        w.Step(1.0 / 72);
        EXPECT_EQ(a.GetCurrentAnimatorStateInfo().IsName("B"), k.passes);
    }
    // The echo setting is global, so it is switched back on for the tests that follow.
    Log::SetEcho(true);
}

TEST_F(AnimatorTest, ExitTimeBelowOneOnALoopIsMetOncePerLoop) {
    auto c = std::make_shared<AnimatorController>();
    c->AddBool("go");
    c->AddState("Ronda", Clip(1, true));
    c->AddState("Fuera", nullptr);
    c->AddTransition("Ronda", "Fuera", {AnimatorCondition::If("go")}, 0.5f);
    Animator& a = Attach(c);
    // The exit point at 0.5 s is passed on frame 36. The transition is considered only when that
    // point is crossed, so setting "go" at frame 43 comes too late for this loop.
    Frames(43);  // 0.6 s: this loop's exit point passed while "go" was false
    a.SetBool("go", true);
    Frames(22);  // 0.9 s
    EXPECT_EQ(State(a), "Ronda");
    // 43 + 22 + 46 = 111 frames, about 1.54 s, just beyond the second crossing at 1.5 s.
    Frames(46);  // 1.54 s: the next loop's exit point has passed
    EXPECT_EQ(State(a), "Fuera");
}

// Constant curves make the pose independent of the clip time, so the values measured below depend
// on the blend weight alone.
TEST_F(AnimatorTest, CrossfadeBlendsPositionScaleAndRotation) {
    auto from = Clip(1, true);
    from->SetLocalPosition("Base", AnimationCurve::Constant(0, 1, 0), AnimationCurve::Constant(0, 1, 0),
                           AnimationCurve::Constant(0, 1, 0));
    from->SetCurve("Base", AnimationClip::Property::ScaleX, AnimationCurve::Constant(0, 1, 1));
    from->SetCurve("Base", AnimationClip::Property::EulerY, AnimationCurve::Constant(0, 1, 0));
    auto to = Clip(1, true);
    to->SetLocalPosition("Base", AnimationCurve::Constant(0, 1, 2), AnimationCurve::Constant(0, 1, 0),
                         AnimationCurve::Constant(0, 1, -4));
    to->SetCurve("Base", AnimationClip::Property::ScaleX, AnimationCurve::Constant(0, 1, 3));
    to->SetCurve("Base", AnimationClip::Property::EulerY, AnimationCurve::Constant(0, 1, 90));

    struct Case {
        float duration;
        int framesAfterTrigger;
        float blend;  // expected weight of the destination
        bool inTransition;
    };
    // The weight is elapsed time over duration: 18 frames are 0.25 s, half of 0.5 s; 9 frames give
    // a quarter; 40 frames are about 0.56 s, so the fade is over. A duration of 0 switches on the
    // first frame.
    const Case cases[] = {{0, 1, 1, false}, {0.5f, 18, 0.5f, true}, {0.5f, 9, 0.25f, true}, {0.5f, 40, 1, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "duration " << k.duration << " frames " << k.framesAfterTrigger);
        World w;
        GameObject& go = w.CreateGameObject("Mortero");
        Transform& part = w.CreateGameObject("Base", &go.transform()).transform();
        auto c = std::make_shared<AnimatorController>();
        c->AddTrigger("Cambiar");
        c->AddState("Desde", from);
        c->AddState("Hasta", to);
        c->AddTransition("Desde", "Hasta", {AnimatorCondition::Trigger("Cambiar")}, std::nullopt, k.duration);
        Animator& a = go.AddComponent<Animator>();
        a.controller = c;
        // Settles the Animator in its default state first, so that the frames counted below are
        // those after the trigger.
        w.Step(1.0 / 72);
        a.SetTrigger("Cambiar");
        for (int i = 0; i < k.framesAfterTrigger; ++i) w.Step(1.0 / 72);
        EXPECT_NEAR(part.localPosition().x, 2 * k.blend, 1e-4f);
        EXPECT_NEAR(part.localPosition().z, -4 * k.blend, 1e-4f);
        EXPECT_NEAR(part.localScale().x, 1 + 2 * k.blend, 1e-4f);
        // A whole degree of slack leaves room for the way rotations are blended. At weight 0.25 a
        // normalised linear blend of the two quaternions gives about 21.6 degrees instead of 22.5,
        // which still fits.
        EXPECT_NEAR(Quaternions::Angle(part.localRotation(), Quaternions::Euler(0, 90 * k.blend, 0)), 0, 1.0f);
        EXPECT_EQ(a.IsInTransition(), k.inTransition);
        // During a crossfade the destination is reported as the next state; once the fade ends it
        // is the current one.
        EXPECT_EQ(a.IsInTransition() ? std::string(a.GetNextAnimatorStateInfo().name) : State(a), "Hasta");
    }
}

TEST_F(AnimatorTest, EventsFireOncePerCrossingOnTheObjectsComponents) {
    struct Case {
        const char* name;
        bool loop;
        float speed;
        int frames;
        Strings heard;  // operations in order, as heard by listener "a" (listener "b" hears the same, right after)
    };
    // The clip lasts 36 frames and PuedoMoverme lies at frame 18. In 130 frames it is crossed at
    // 18, 54, 90 and 126, and four loops begin. At speed 100 one step covers about 1.39 s, more
    // than two loops, yet each event is sent once per step and not once per loop skipped.
    const Case cases[] = {
        {"a loop sends each event once per loop, the one at 0 on entering", true, 1, 130,
         {"Inicio", "PuedoMoverme", "Inicio", "PuedoMoverme", "Inicio", "PuedoMoverme", "Inicio", "PuedoMoverme"}},
        {"an event is sent on the frame that crosses it", true, 1, 17, {"Inicio"}},
        {"just past it", true, 1, 19, {"Inicio", "PuedoMoverme"}},
        {"a clip that holds its end sends its last event once", false, 1, 130,
         {"Inicio", "PuedoMoverme", "Disparar"}},
        {"a step longer than a loop sends each event once", true, 100, 2,
         {"Inicio", "PuedoMoverme", "Disparar", "Inicio", "PuedoMoverme", "Disparar"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        World w;
        GameObject& go = w.CreateGameObject("Torreta");
        GameObject& child = w.CreateGameObject("Canon", &go.transform());
        // Events go only to components on the Animator's own object. This child listener would add
        // "child:" entries that match no expected list.
        child.AddComponent<Listener>("child");
        auto clip = Clip(0.5f, k.loop);
        // Added before the event at 0 on purpose: events must be sent in order of time, not of
        // insertion.
        clip->AddEvent(0.25f, "PuedoMoverme");
        clip->AddEvent(0, "Inicio");
        // The looping rows at normal speed go without an event at the very end of the clip, and
        // their expected lists do not name it.
        if (!k.loop || k.speed > 1) clip->AddEvent(0.5f, "Disparar");
        auto c = std::make_shared<AnimatorController>();
        c->AddState("Aparecer", clip);
        Animator& a = go.AddComponent<Animator>();
        go.AddComponent<Listener>("a");
        go.AddComponent<Listener>("b");
        a.controller = c;
        a.speed = k.speed;
        gHeard.clear();
        for (int i = 0; i < k.frames; ++i) w.Step(1.0 / 72);
        Strings expected;
        // Both listeners hear one event before the next is sent, so the expected order is
        // a:Inicio, b:Inicio, a:PuedoMoverme and so on.
        for (const std::string& op : k.heard) expected.insert(expected.end(), {"a:" + op, "b:" + op});
        EXPECT_EQ(gHeard, expected);
    }
}

TEST_F(AnimatorTest, ActiveFlagCurvesSwitchChildren) {
    auto clip = Clip(0.5f, false);
    // Each flag holds from its time until the next: Canon is on from 0, off from 0.25 s (frame 18)
    // and on again from 0.4 s (just before frame 29).
    clip->SetActive("Base/Canon", {{0, true}, {0.25f, false}, {0.4f, true}});
    clip->SetActive("Base", {{0, true}});
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Recarga", clip);
    base.SetActive(false);  // rests inactive; the clip turns it on from its first frame
    Attach(c);
    struct Check {
        int frames;
        bool canon;
    };
    // The frame counts add up to 1, 20, 30 and 80. The last is beyond the 36 frames of the clip,
    // so it shows that the final flag is held.
    for (const Check& k : {Check{1, true}, Check{19, false}, Check{10, true}, Check{50, true}}) {
        Frames(k.frames);
        // activeSelf is the object's own flag, so Canon's result does not depend on whether Base
        // is active.
        EXPECT_TRUE(base.activeSelf());
        EXPECT_EQ(canon.activeSelf(), k.canon) << "after " << k.frames << " more frames";
    }
}

TEST_F(AnimatorTest, FreezesWhenTimeOrItsSpeedStops) {
    struct Case {
        const char* name;
        std::function<void(Animator&, bool)> stop;  // true stops, false resumes
    };
    const Case cases[] = {
        {"time scale 0", [](Animator&, bool s) { Time::setTimeScale(s ? 0.0f : 1.0f); }},
        {"animator speed 0", [](Animator& a, bool s) { a.speed = s ? 0.0f : 1.0f; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        World w;
        GameObject& go = w.CreateGameObject("Dron");
        auto clip = Clip(1, true);
        // An empty path addresses the object that carries the Animator.
        clip->SetCurve("", AnimationClip::Property::PositionY, AnimationCurve::Linear(0, 0, 1, 1));
        clip->AddEvent(0.5f, "Disparar");
        auto c = std::make_shared<AnimatorController>();
        c->AddState("Flotar", clip);
        Animator& a = go.AddComponent<Animator>();
        go.AddComponent<Listener>("a");
        a.controller = c;
        // 30 frames are about 0.42 s, before the event at 0.5 s. The 10 after resuming bring it to
        // about 0.56 s, so the event is heard then, once, and not during the stop.
        for (int i = 0; i < 30; ++i) w.Step(1.0 / 72);
        float y = go.transform().localPosition().y;
        float t = a.GetCurrentAnimatorStateInfo().normalizedTime;
        // Comparing the version catches a write even if it stores the same position again.
        std::uint64_t version = go.transform().version();
        gHeard.clear();
        k.stop(a, true);
        for (int i = 0; i < 60; ++i) w.Step(1.0 / 72);
        EXPECT_EQ(go.transform().localPosition().y, y);
        EXPECT_EQ(a.GetCurrentAnimatorStateInfo().normalizedTime, t);
        EXPECT_EQ(go.transform().version(), version);  // a frozen pose is not rewritten
        EXPECT_TRUE(gHeard.empty());
        k.stop(a, false);
        for (int i = 0; i < 10; ++i) w.Step(1.0 / 72);
        EXPECT_GT(go.transform().localPosition().y, y);
        EXPECT_EQ(gHeard, Strings{"a:Disparar"});
    }
}

TEST_F(AnimatorTest, StartingOverRestoresDefaults) {
    auto reposo = Clip(1, true);
    reposo->SetCurve("Base", AnimationClip::Property::PositionX, AnimationCurve::Constant(0, 1, 1));
    reposo->AddEvent(0, "Inicio");
    auto otro = Clip(1, true);
    // Otro changes two things Reposo never animates, the scale of Base and the active flag of
    // Canon. Going back to Reposo cannot overwrite them, so only restoring the bound pose brings
    // them back.
    otro->SetCurve("Base", AnimationClip::Property::ScaleY, AnimationCurve::Constant(0, 1, 2));
    otro->SetActive("Base/Canon", {{0, false}});
    auto c = std::make_shared<AnimatorController>();
    // None of these defaults is false or zero, so a reset that merely cleared the parameters would
    // be noticed.
    c->AddBool("Vivo", true);
    c->AddInteger("Vidas", 3);
    c->AddFloat("Ritmo", 1.5f);
    c->AddTrigger("Morir");
    c->AddState("Reposo", reposo);
    c->AddState("Otro", otro);

    struct Case {
        const char* name;
        bool keepStateOnDisable;
        std::function<void(Animator&)> startOver;
        bool restarts;
        bool poseAtOnce;  // else the default pose is written at the next animate stage
    };
    auto reactivate = [](Animator& a) { a.gameObject().SetActive(false), a.gameObject().SetActive(true); };
    const Case cases[] = {
        {"Rebind", false, [](Animator& a) { a.Rebind(); }, true, true},
        {"Reset", false, [](Animator& a) { a.Reset(); }, true, true},
        {"disabled and enabled again", false, reactivate, true, false},
        {"kept across a disable", true, reactivate, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        World w;
        GameObject& go = w.CreateGameObject("Enemigo");
        go.AddComponent<Listener>("e");
        Transform& part = w.CreateGameObject("Base", &go.transform()).transform();
        GameObject& gun = w.CreateGameObject("Canon", &part);
        Animator& a = go.AddComponent<Animator>();
        a.controller = c;
        a.keepStateOnDisable = k.keepStateOnDisable;
        w.Step(1.0 / 72);
        a.SetBool("Vivo", false);
        a.SetInteger("Vidas", 0);
        a.SetFloat("Ritmo", 0);
        a.SetTrigger("Morir");
        // Leaves the default state without a transition, so that starting over has a state to undo
        // as well as the parameters.
        a.Play("Otro");
        for (int i = 0; i < 10; ++i) w.Step(1.0 / 72);
        // Confirms that Otro's pose has really been applied; without it the restore checks could
        // pass on an untouched tree.
        ASSERT_EQ(part.localScale().y, 2);
        ASSERT_FALSE(gun.activeSelf());
        // Drops the Inicio sent when Reposo was first entered, so that only the restart is
        // counted.
        gHeard.clear();

        k.startOver(a);
        // With keepStateOnDisable the state, parameters and pose all survive, so this case checks
        // that nothing was reset and stops here.
        if (!k.restarts) {
            w.Step(1.0 / 72);
            EXPECT_EQ(State(a), "Otro");
            EXPECT_FALSE(a.GetBool("Vivo"));
            EXPECT_EQ(part.localScale().y, 2);
            continue;
        }
        EXPECT_TRUE(a.GetBool("Vivo"));
        EXPECT_EQ(a.GetInteger("Vidas"), 3);
        EXPECT_EQ(a.GetFloat("Ritmo"), 1.5f);
        EXPECT_FALSE(a.GetBool("Morir"));
        EXPECT_EQ(State(a), "Reposo");
        EXPECT_EQ(a.GetCurrentAnimatorStateInfo().normalizedTime, 0);
        auto expectDefaultPose = [&] {
            // This value comes from Reposo's own curve; at rest the part's x would be 0.
            EXPECT_EQ(part.localPosition().x, 1);
            EXPECT_EQ(part.localScale().y, 1);  // Reposo leaves it: back to the pose it had when bound
            EXPECT_TRUE(gun.activeSelf());
        };
        if (k.poseAtOnce) expectDefaultPose();
        w.Step(1.0 / 72);
        expectDefaultPose();
        // Entering the default state again sends its event at 0 exactly once, including the cases
        // that had already written the pose before this step.
        EXPECT_EQ(gHeard, Strings{"e:Inicio"});
    }
}

TEST_F(AnimatorTest, AnimatorsRunInCreationOrder) {
    auto clip = Clip(1, true);
    clip->AddEvent(0, "Inicio");
    auto c = std::make_shared<AnimatorController>();
    c->AddState("S", clip);
    GameObject& first = world.CreateGameObject("first");
    GameObject& second = world.CreateGameObject("second");
    // Keeps the first Animator from being enabled when it is added, so that the order of enabling
    // and the order of creation differ.
    first.SetActive(false);
    first.AddComponent<Listener>("first");
    Attach(c, &first);
    second.AddComponent<Listener>("second");
    Attach(c, &second);
    first.SetActive(true);  // enabled last, still created first
    Frames(1);
    EXPECT_EQ(gHeard, (Strings{"first:Inicio", "second:Inicio"}));
}

TEST_F(AnimatorTest, PathsResolveOnEnableAndRebind) {
    auto clip = Clip(1, true);
    clip->SetCurve("Base/Mira", AnimationClip::Property::PositionY, AnimationCurve::Constant(0, 1, 5));
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Apuntar", clip);
    Animator& a = Attach(c);
    // The missing path is reported on purpose here, so the echo is off for this frame; the message
    // can still be found with Contains.
    Log::SetEcho(false);
    Frames(1);
    Log::SetEcho(true);
    EXPECT_TRUE(Log::Contains("Base/Mira"));
    Transform& mira = world.CreateGameObject("Mira", &base.transform()).transform();
    Frames(1);
    EXPECT_EQ(mira.localPosition().y, 0);  // added after the paths were resolved
    // Rebind looks the paths up again and writes the pose at once, so the new child has its value
    // without another step.
    a.Rebind();
    EXPECT_EQ(mira.localPosition().y, 5);
}

TEST_F(AnimatorTest, ACopyAnimatesItsOwnTree) {
    auto clip = Clip(1, false);
    // The curve moves one unit in one second, so z equals the seconds played.
    clip->SetCurve("Base/Canon", AnimationClip::Property::PositionZ, AnimationCurve::Linear(0, 0, 1, 1));
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Avanzar", clip);
    Attach(c);
    Frames(36);
    // Copied half a second into the clip, when Canon is at about 0.5, so a copy that carried on
    // from there would end near 0.75.
    GameObject& copy = world.Instantiate(root);
    Transform* copyCanon = copy.transform().Find("Base/Canon");
    ASSERT_NE(copyCanon, nullptr);
    float original = canon.transform().localPosition().z;
    // Stops the original only. If the copy were still tied to the original's transforms, canon
    // would go on moving and the exact comparison below would fail.
    root.GetComponent<Animator>()->speed = 0;
    Frames(18);
    EXPECT_EQ(canon.transform().localPosition().z, original);
    EXPECT_NEAR(copyCanon->localPosition().z, 18.0f / 72, 1e-4f);  // the copy starts its default state over
}

}  // namespace
