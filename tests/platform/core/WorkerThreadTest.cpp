/*
 * Submits jobs to a worker thread and checks where, when and in what order their completions run.
 * A job runs on the worker and returns a closure, which Deliver later calls on the frame thread.
 * With nextFrame delivery the closure is due one frame after submission and Deliver waits for a
 * slow job; with whenReady it never waits. The tests hold jobs with a Gate or a stopping flag, so
 * the outcome does not hang on how fast the worker happens to be.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/core/WorkerThread.h"

using namespace platform;
using Delivery = WorkerThread::Delivery;

namespace {

constexpr double kFrame = 1.0 / 72;

// Delivers until `done` holds, for at most ten seconds of wall time (a bound, not a pace).
template <class Done>
bool DeliverUntil(WorkerThread& worker, Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < end) {
        worker.Deliver();
        std::this_thread::yield();
    }
    // Asked once more, so a timeout comes back as false and a condition met by the last Deliver
    // still counts.
    return done();
}

// A job held until the test lets it go.
struct Gate {
    std::promise<void> open;
    // Initialized from open, so it must stay declared after it. Being shared, it can be copied
    // into a job, which then waits on its own copy.
    std::shared_future<void> opened = open.get_future().share();
    // Call at most once per gate: a second set_value on the same promise throws.
    void Release() { open.set_value(); }
};

TEST(WorkerThread, JobsRunOffTheFrameThreadAndCompletionsOnItInSubmissionOrder) {
    for (Delivery delivery : {Delivery::whenReady, Delivery::nextFrame}) {
        SCOPED_TRACE(delivery == Delivery::whenReady ? "whenReady" : "nextFrame");
        World world;
        WorkerThread worker(delivery);
        const auto frameThread = std::this_thread::get_id();
        std::vector<int> order;
        // Atomic because the worker raises it. The order vector needs no lock, since only
        // completions touch it and those run on the frame thread.
        std::atomic<int> offThread{0};
        for (int i = 0; i < 20; ++i)
            worker.Submit([&, i] {
                if (std::this_thread::get_id() != frameThread) ++offThread;
                return [&, i] {
                    EXPECT_EQ(std::this_thread::get_id(), frameThread);
                    order.push_back(i);
                };
            });
        // nextFrame delivers all on the next frame; whenReady as soon as each is done.
        world.Step(kFrame);
        // Waits for pending() to reach zero, so the results are compared only after the last
        // completion has run.
        EXPECT_TRUE(DeliverUntil(worker, [&] { return worker.pending() == 0; }));
        std::vector<int> expected(20);
        for (int i = 0; i < 20; ++i) expected[static_cast<std::size_t>(i)] = i;
        EXPECT_EQ(order, expected);
        EXPECT_EQ(offThread.load(), 20);
    }
}

TEST(WorkerThread, NextFrameDeliversExactlyOneFrameLaterWaitingForALateWorker) {
    World world;
    WorkerThread worker(Delivery::nextFrame);
    world.Step(kFrame);
    Gate gate;
    // Stands for "not delivered yet"; the completion overwrites it with the frame count it ran in.
    std::int64_t deliveredAt = -1;
    worker.Submit([opened = gate.opened, &deliveredAt] {
        opened.wait();
        return [&deliveredAt] { deliveredAt = Time::frameCount(); };
    });
    const std::int64_t asked = Time::frameCount();
    // Same frame: not due, however ready it may be.
    worker.Deliver();
    EXPECT_EQ(deliveredAt, -1);
    // The job is still held when the next frame's Deliver begins: that Deliver waits for it.
    std::thread releaser([&gate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gate.Release();
    });
    world.Step(kFrame);
    worker.Deliver();
    // Must come before the thread object is destroyed, since destroying a joinable std::thread
    // terminates the program.
    releaser.join();
    EXPECT_EQ(deliveredAt, asked + 1);
    EXPECT_EQ(worker.pending(), 0u);
}

TEST(WorkerThread, WhenReadyNeverWaits) {
    World world;
    WorkerThread worker(Delivery::whenReady);
    Gate gate;
    bool done = false;
    worker.Submit([opened = gate.opened, &done] {
        opened.wait();
        return [&done] { done = true; };
    });
    for (int i = 0; i < 3; ++i) {
        world.Step(kFrame);
        worker.Deliver();
    }
    // The gate is still shut after three frames, so a Deliver that waited for the job would have
    // hung in the loop above.
    EXPECT_FALSE(done);
    EXPECT_EQ(worker.pending(), 1u);
    gate.Release();
    EXPECT_TRUE(DeliverUntil(worker, [&] { return done; }));
}

TEST(WorkerThread, ALateOrFailingJobGetsItsFailureCompletionAndItsOwnAnswerIsDropped) {
    Log::SetEcho(false);
    Log::Clear();
    World world;
    // Declared outside the block because the late job's closure refers to it until the worker is
    // destroyed at the block's end.
    std::vector<std::string> ran;
    {
        WorkerThread worker(Delivery::nextFrame, std::chrono::milliseconds(30));
        Gate gate;
        worker.Submit(
            [opened = gate.opened, &ran] {
                opened.wait();
                return [&ran] { ran.push_back("late answer"); };
            },
            [&ran] { ran.push_back("late failure"); });
        world.Step(kFrame);
        // The gate is shut, so this Deliver uses up the 30 ms limit and then runs the failure
        // completion in place of the answer.
        worker.Deliver();
        EXPECT_EQ(ran, std::vector<std::string>{"late failure"});
        // Opened only after the failure was delivered, so the job's own answer comes too late. It
        // also frees the worker for the two jobs that follow.
        gate.Release();
        // An exception in a job turns into its failure completion; the next job still runs and
        // delivers normally.
        worker.Submit([]() -> WorkerThread::Completion { throw std::runtime_error("no"); },
                      [&ran] { ran.push_back("thrown failure"); });
        worker.Submit([&ran] { return [&ran] { ran.push_back("after"); }; });
        world.Step(kFrame);
        worker.Deliver();
    }
    // Joined: the late job finished, and its answer never ran.
    EXPECT_EQ(ran, (std::vector<std::string>{"late failure", "thrown failure", "after"}));
    EXPECT_TRUE(Log::Contains("late by more than 30 ms"));
    Log::SetEcho(true);
}

TEST(WorkerThread, DestructionRunsTheQueuedJobsAsStoppingAndDropsTheirCompletions) {
    World world;
    std::atomic<int> ran{0}, sawStopping{0};
    bool completed = false;
    {
        WorkerThread worker(Delivery::whenReady);
        // Holds the worker until the owner has begun to go away.
        worker.Submit([w = &worker] {
            while (!w->stopping()) std::this_thread::yield();
            // An empty completion: this job serves only to keep the queue blocked.
            return WorkerThread::Completion{};
        });
        // These five queue up behind the blocked job, so none can start before stopping() is true.
        // That is why both counts must come to exactly 5.
        for (int i = 0; i < 5; ++i)
            worker.Submit([&, w = &worker] {
                ++ran;
                if (w->stopping()) ++sawStopping;
                return [&completed] { completed = true; };
            });
    }
    EXPECT_EQ(ran.load(), 5);
    EXPECT_EQ(sawStopping.load(), 5);
    EXPECT_FALSE(completed);
}

}  // namespace
