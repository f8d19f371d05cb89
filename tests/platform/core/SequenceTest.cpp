/*
 * Runs coroutine sequences on a component and checks when each one resumes, finishes or is cut
 * off. Runner's coroutines append to a log or raise a counter as they pass each wait, so the order
 * and number of resumptions can be read back after stepping the world. Starting a sequence returns
 * a handle whose running() tells whether it is still alive. Time advances only through
 * World::Step, which keeps the frame counts exact.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/World.h"

using namespace platform;

namespace {

// Seventy-two steps make one second; the frame counts below are chosen around that.
constexpr double kDt = 1.0 / 72;

class Runner final : public ComponentOf<Runner> {
public:
    std::vector<std::string> log;
    int counter = 0;
    bool flag = false;

    Sequence GameWait(float s) {
        log.push_back("begin");
        co_await WaitForSeconds(s);
        log.push_back("game");
    }
    Sequence RealWait(float s) {
        co_await WaitForSecondsRealtime(s);
        log.push_back("real");
    }
    Sequence Frames() {
        for (;;) {
            ++counter;
            co_await NextFrame{};
        }
    }
    Sequence Until() {
        co_await WaitUntil([this] { return flag; });
        log.push_back("until");
    }
    Sequence EndOfFrame() {
        co_await WaitForEndOfFrame{};
        log.push_back("eof");
    }
    Sequence Parent() {
        // Starts the child as a sequence of its own and awaits its handle, so "parent" can only be
        // logged after the child has ended.
        co_await StartSequence(GameWait(0.1f));
        log.push_back("parent");
    }
    void LateUpdate() override { log.push_back("late"); }
};

class Sequences : public ::testing::Test {
protected:
    Sequences() : go(world.CreateGameObject("r")), r(go.AddComponent<Runner>()) {}
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kDt);
    }
    // Must precede go and r, whose initializers create the object and the component in it.
    World world;
    GameObject& go;
    Runner& r;
};

TEST_F(Sequences, RunsAtOnceUpToTheFirstWait) {
    r.StartSequence(r.GameWait(1));
    EXPECT_EQ(r.log, std::vector<std::string>{"begin"});
}

TEST_F(Sequences, GameSecondsStandStillUnderTimeScaleZeroWhileRealSecondsRun) {
    Time::setTimeScale(0);
    auto game = r.StartSequence(r.GameWait(0.5f));
    auto real = r.StartSequence(r.RealWait(0.5f));
    // One real second passes, enough for the 0.5 s real wait, while scaled time gains nothing.
    Frames(72);
    EXPECT_TRUE(game.running());
    EXPECT_FALSE(real.running());
    EXPECT_NE(std::find(r.log.begin(), r.log.end(), "real"), r.log.end());
    Time::setTimeScale(1);
    // 35 frames are 0.486 s of game time, just short of 0.5; two more make 0.514.
    Frames(35);
    EXPECT_TRUE(game.running());
    Frames(2);
    EXPECT_FALSE(game.running());
}

TEST_F(Sequences, ResumeAfterUpdateBeforeLateUpdateAndEndOfFrameAfterIt) {
    world.Step(kDt);
    // Drops what the first step logged, so the comparison below covers one frame only.
    r.log.clear();
    r.StartSequence(r.EndOfFrame());
    r.flag = true;
    r.StartSequence(r.Until());  // the condition already holds: no wait at all
    world.Step(kDt);
    EXPECT_EQ(r.log, (std::vector<std::string>{"until", "late", "eof"}));
}

TEST_F(Sequences, NextFrameResumesOncePerFrame) {
    r.StartSequence(r.Frames());
    EXPECT_EQ(r.counter, 1);
    Frames(5);
    EXPECT_EQ(r.counter, 6);
}

TEST_F(Sequences, WaitUntilTestsEveryFrame) {
    r.StartSequence(r.Until());
    Frames(3);
    // LateUpdate logs "late" in each frame, so the log is not empty here; what matters is that
    // "until" is absent from its end.
    EXPECT_TRUE(r.log.empty() || r.log.back() != "until");
    r.flag = true;
    world.Step(kDt);
    EXPECT_EQ(r.log.front(), "late");
    EXPECT_NE(std::find(r.log.begin(), r.log.end(), "until"), r.log.end());
}

TEST_F(Sequences, AwaitingAnotherSequenceWaitsForItsEnd) {
    auto h = r.StartSequence(r.Parent());
    Frames(7);  // 0.097 s
    EXPECT_TRUE(h.running());
    Frames(3);
    EXPECT_FALSE(h.running());
    auto it = std::find(r.log.begin(), r.log.end(), "game");
    ASSERT_NE(it, r.log.end());
    // Searches from "game" onward, so a "parent" logged before it would not satisfy the check.
    EXPECT_NE(std::find(it, r.log.end(), "parent"), r.log.end());
}

TEST_F(Sequences, EndWhenTheObjectIsDeactivatedButNotWhenTheComponentIsDisabled) {
    auto frames = r.StartSequence(r.Frames());
    r.setEnabled(false);
    Frames(2);
    // One run at the start plus one in each of the two frames.
    EXPECT_EQ(r.counter, 3);
    EXPECT_TRUE(frames.running());

    auto parent = &world.CreateGameObject("parent");
    // Deactivation comes through a parent, so the object is inactive in the hierarchy without
    // SetActive being called on it.
    go.transform().SetParent(&parent->transform());
    parent->SetActive(false);
    EXPECT_FALSE(frames.running());
    Frames(2);
    EXPECT_EQ(r.counter, 3);
    parent->SetActive(true);
    Frames(2);
    EXPECT_EQ(r.counter, 3);  // a deactivated sequence does not come back
}

TEST_F(Sequences, StartingOnAnInactiveObjectDoesNothingAndStopEndsOne) {
    go.SetActive(false);
    auto h = r.StartSequence(r.GameWait(0.1f));
    EXPECT_FALSE(h.running());
    EXPECT_TRUE(r.log.empty());
    go.SetActive(true);
    auto frames = r.StartSequence(r.Frames());
    r.StopSequence(frames);
    Frames(3);
    EXPECT_EQ(r.counter, 1);
}

TEST_F(Sequences, DestroyedOwnerEndsItsSequences) {
    auto h = r.StartSequence(r.Frames());
    world.Destroy(go);
    world.Step(kDt);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(world.sequences().runningCount(), 0u);
}

TEST_F(Sequences, InvokeCallsLaterInGameTime) {
    struct Caller final : ComponentOf<Caller> {
        int calls = 0;
        void Hit() { ++calls; }
    };
    auto& c = go.AddComponent<Caller>();
    c.Invoke(&Caller::Hit, 0.2f);
    c.Invoke(&Caller::Hit, 0.2f);
    // Cancels both pending calls at once; only the one scheduled next may fire, hence a final
    // count of 1 and not 3.
    c.CancelInvoke(&Caller::Hit);
    c.Invoke(&Caller::Hit, 0.2f);
    Time::setTimeScale(0.5f);
    Frames(28);  // 0.19 game seconds
    EXPECT_EQ(c.calls, 0);
    // Thirty frames at half speed are 0.208 game seconds, past the 0.2 s delay.
    Frames(2);
    EXPECT_EQ(c.calls, 1);
}

}  // namespace
