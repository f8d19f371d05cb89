/*
 * Checks when component hooks run: during building, across frames, on activation and on
 * destruction. Recorders append each hook to one shared list, and a test empties the list with
 * Take, steps the world and compares what was added. Outside a build scope Awake and OnEnable run
 * while the component is being added; inside one they wait for EndBuild. Start, Update and
 * LateUpdate come from Step, and destruction and scene changes take effect at its end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/store/SceneManager.h"

using namespace platform;

namespace {

// Shared by the recorders of whichever world is running, so it must be emptied before the part
// under test.
std::vector<std::string> gCalls;

// Records every hook as "<name>.<hook>".
class Recorder final : public ComponentOf<Recorder> {
public:
    Recorder() = default;
    explicit Recorder(std::string i) : id(std::move(i)) {}
    std::string id;
    void Awake() override { gCalls.push_back(id + ".Awake"); }
    void OnEnable() override { gCalls.push_back(id + ".OnEnable"); }
    void Start() override { gCalls.push_back(id + ".Start"); }
    void Update() override { gCalls.push_back(id + ".Update"); }
    void LateUpdate() override { gCalls.push_back(id + ".LateUpdate"); }
    void OnDisable() override { gCalls.push_back(id + ".OnDisable"); }
    void OnDestroy() override { gCalls.push_back(id + ".OnDestroy"); }
};

// The id goes through the constructor because Awake may run before AddComponent returns; set
// afterwards, it would be missing from the first two records.
Recorder& AddRecorder(GameObject& go, std::string id) {
    return go.AddComponent<Recorder>(std::move(id));
}

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { gCalls.clear(); }
    // Returns the calls so far and leaves the list empty, so the next comparison sees new ones
    // only.
    std::vector<std::string> Take() { return std::exchange(gCalls, {}); }
    World world;
};

using Calls = std::vector<std::string>;

TEST_F(Lifecycle, HooksRunInTheFixedOrderAcrossFrames) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*act)(World&, Recorder&);
        Calls frame1;
    };
    // Each case builds an object "a" in a build scope, applies `act` before the first frame, and checks frame 1.
    const Case cases[] = {
        {"plain", [](World&, Recorder&) {}, {"a.Start", "a.Update", "a.LateUpdate"}},
        {"disabled component never starts", [](World&, Recorder& r) { r.setEnabled(false); }, {}},
        {"inactive object never starts", [](World&, Recorder& r) { r.gameObject().SetActive(false); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A world for each case, so objects of an earlier case add no calls to this one.
        World w;
        gCalls.clear();
        w.BeginBuild();
        auto& go = w.CreateGameObject("a");
        auto& r = AddRecorder(go, "a");
        w.EndBuild();
        std::vector<std::string> afterBuild = Take();
        EXPECT_EQ(afterBuild, (Calls{"a.Awake", "a.OnEnable"}));
        c.act(w, r);
        // Drops what the act itself recorded, such as OnDisable, so the comparison covers the
        // frame alone.
        Take();
        w.Step(1.0 / 72);
        EXPECT_EQ(Take(), c.frame1);
    }
}

TEST_F(Lifecycle, BuildScopeDefersAwakeUntilFieldsAreSet) {
    world.BeginBuild();
    auto& go = world.CreateGameObject("a");
    auto& r = go.AddComponent<Recorder>();
    EXPECT_TRUE(Take().empty());
    // The recorder was added with an empty id. Awake recording "late" shows that it ran after this
    // assignment.
    r.id = "late";
    world.EndBuild();
    EXPECT_EQ(Take(), (Calls{"late.Awake", "late.OnEnable"}));
}

TEST_F(Lifecycle, ComponentsRunInCreationOrderAndNewOnesStartNextFrame) {
    auto& a = world.CreateGameObject("a");
    auto& b = world.CreateGameObject("b");
    // Object a is older, but b's component is added first, and it is the age of the component that
    // sets the order.
    AddRecorder(b, "b");
    AddRecorder(a, "a");
    Take();
    world.Step(1.0 / 72);
    // Both Starts come before the first Update: the phases run over the whole list one after
    // another, not component by component.
    EXPECT_EQ(Take(), (Calls{"b.Start", "a.Start", "b.Update", "a.Update", "b.LateUpdate", "a.LateUpdate"}));

    // A component added during a frame starts before its first Update, on the next frame.
    AddRecorder(a, "c");
    EXPECT_EQ(Take(), (Calls{"c.Awake", "c.OnEnable"}));
    world.Step(1.0 / 72);
    EXPECT_EQ(Take(), (Calls{"c.Start", "b.Update", "a.Update", "c.Update", "b.LateUpdate", "a.LateUpdate",
                             "c.LateUpdate"}));
}


TEST_F(Lifecycle, ASceneBuildWakesInHierarchyOrderButFirstFramesRunInCreationOrder) {
    // "late" is created last but sits under the first root, so the build wakes it second.
    world.BeginBuild();
    auto& root1 = world.CreateGameObject("root1");
    auto& root2 = world.CreateGameObject("root2");
    AddRecorder(root1, "first");
    AddRecorder(root2, "second");
    auto& child = world.CreateGameObject("child", &root1.transform());
    AddRecorder(child, "late");
    world.EndBuild();
    // Awake goes down through a root and its children before the next root, with OnEnable straight
    // after each Awake. The frame below goes by creation order instead, which puts "late" last.
    EXPECT_EQ(Take(), (Calls{"first.Awake", "first.OnEnable", "late.Awake", "late.OnEnable", "second.Awake",
                             "second.OnEnable"}));
    world.Step(1.0 / 72);
    EXPECT_EQ(Take(), (Calls{"first.Start", "second.Start", "late.Start", "first.Update", "second.Update",
                             "late.Update", "first.LateUpdate", "second.LateUpdate", "late.LateUpdate"}));
}
TEST_F(Lifecycle, DeactivatingAParentDisablesTheSubtreeAndAwakeWaitsForActivation) {
    auto& parent = world.CreateGameObject("p");
    auto& child = world.CreateGameObject("c", &parent.transform());
    AddRecorder(parent, "p");
    AddRecorder(child, "c");
    Take();

    parent.SetActive(false);
    // The child's own flag stays set, yet its component is disabled because being active also
    // depends on the parents.
    EXPECT_EQ(Take(), (Calls{"p.OnDisable", "c.OnDisable"}));
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());

    // A component added under an inactive parent sleeps until the parent wakes.
    AddRecorder(child, "late");
    EXPECT_TRUE(Take().empty());
    world.Step(1.0 / 72);
    EXPECT_TRUE(Take().empty());

    parent.SetActive(true);
    // p and c were awake before, so they get OnEnable alone; "late" gets its first Awake now. No
    // frame has run while p and c were active, so their Start is still due in the next step.
    EXPECT_EQ(Take(), (Calls{"p.OnEnable", "c.OnEnable", "late.Awake", "late.OnEnable"}));
    world.Step(1.0 / 72);
    EXPECT_EQ(Take(), (Calls{"p.Start", "c.Start", "late.Start", "p.Update", "c.Update", "late.Update",
                             "p.LateUpdate", "c.LateUpdate", "late.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrameAndRefsReadNull) {
    auto& go = world.CreateGameObject("a");
    auto& child = world.CreateGameObject("child", &go.transform());
    auto& r = AddRecorder(go, "a");
    AddRecorder(child, "child");
    Ref<GameObject> ref(&go);
    Ref<Recorder> childRecorder(child.GetComponent<Recorder>());
    world.Step(1.0 / 72);
    Take();

    // This marks the object for removal at the end of the next step. Until then the reference
    // holds, and both objects still get a full frame.
    world.Destroy(go);
    EXPECT_TRUE(ref);
    EXPECT_TRUE(Take().empty());
    world.Step(1.0 / 72);
    // The whole tree is disabled before anything in it is destroyed, parent before child in both
    // passes.
    EXPECT_EQ(Take(), (Calls{"a.Update", "child.Update", "a.LateUpdate", "child.LateUpdate", "a.OnDisable",
                             "child.OnDisable", "a.OnDestroy", "child.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRecorder);
    (void)r;
}

TEST_F(Lifecycle, DelayedDestroyCountsGameTime) {
    auto& go = world.CreateGameObject("a");
    Ref<GameObject> ref(&go);
    world.Destroy(go, 0.5f);
    Time::setTimeScale(0.5f);
    // 72 steps of 1/72 s at half speed add up to 0.5 s of game time. The object is still there
    // then and goes on the following step; counted in real time it would have gone about halfway
    // through the loop.
    for (int i = 0; i < 72; ++i) world.Step(1.0 / 72);  // one real second, half a game second
    EXPECT_TRUE(ref);
    world.Step(1.0 / 72);
    EXPECT_FALSE(ref);
}

// The static reference outlives the world it points into, so it has to read as null once that
// world is gone.
struct Single final : ComponentOf<Single> {
    static inline Ref<Single> instance;
    void Awake() override { instance = this; }
};

TEST_F(Lifecycle, ANewWorldStartsWithNoSingletons) {
    {
        World w;
        w.CreateGameObject("s").AddComponent<Single>();
        EXPECT_TRUE(Single::instance);
    }
    World fresh;
    EXPECT_FALSE(Single::instance);
}

TEST_F(Lifecycle, HitchesAreClampedAndTimeScaleZeroStopsGameTime) {
    // The totals below need a clock at zero and a time scale of one at the start, although other
    // tests in the same process move both. The two-second step is cut to 0.1 s.
    world.Step(2.0);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
    Time::setTimeScale(0);
    world.Step(1.0 / 72);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::time(), 0.1f);
    // With the scale at zero game time stays at 0.1 while unscaled time goes on to about 0.1139.
    EXPECT_NEAR(Time::unscaledTime(), 0.1f + 1.0f / 72, 1e-6);
}

}  // namespace

namespace {

// Asks for a scene change from its own Update.
class SceneChanger final : public ComponentOf<SceneChanger> {
public:
    void Update() override {
        gCalls.push_back("changer.Update");
        SceneManager::LoadScene("LifecycleNext");
    }
};

TEST_F(Lifecycle, ASceneChangeAskedForDuringAFrameHappensAtItsEnd) {
    // The function runs when the scene is loaded, not here, and fills the same world.
    SceneManager::Register("LifecycleNext", [](World& w) { AddRecorder(w.CreateGameObject("next"), "next"); });
    world.BeginBuild();
    world.CreateGameObject("changer").AddComponent<SceneChanger>();
    // Behind the changer in the update order: it still runs this frame, from the list the change would clear.
    for (int i = 0; i < 8; ++i) AddRecorder(world.CreateGameObject("old"), "old" + std::to_string(i));
    world.EndBuild();
    Take();
    world.Step(1.0 / 72);
    const Calls calls = Take();
    ASSERT_FALSE(calls.empty());
    // The changer has no Start hook and Starts come before Updates, so the first record belongs to
    // the oldest recorder.
    EXPECT_EQ(calls.front(), "old0.Start");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "old7.LateUpdate"), calls.end()) << "the frame ran to its end";
    EXPECT_EQ(calls.back(), "next.OnEnable") << "the new scene is built after the frame";
    EXPECT_EQ(SceneManager::activeScene(), "LifecycleNext");
    // The old scene's objects are gone once the step returns, so the changer cannot ask again in
    // the next frame.
    EXPECT_EQ(world.Find("changer"), nullptr);
    world.Step(1.0 / 72);
    EXPECT_EQ(Take(), (Calls{"next.Start", "next.Update", "next.LateUpdate"}));
}

}  // namespace
