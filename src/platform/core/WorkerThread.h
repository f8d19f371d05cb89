#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

// One background thread that runs submitted jobs one at a time, in submission order. A job returns its completion,
// which Deliver() runs on the frame thread, again in submission order. Jobs never touch engine objects; their
// completions may. Deliver() allocates nothing while nothing was submitted.
class WorkerThread {
public:
    using Completion = std::function<void()>;
    using Job = std::function<Completion()>;

    enum class Delivery {
        // Deliver runs the completions that are ready and never waits (windowed play).
        whenReady,
        // Deliver runs every completion submitted in an earlier frame, waiting for the worker when it is late, so a
        // seed gives the same run every time. A job still unfinished after `timeout` gets its failure completion
        // instead; its own completion is dropped when it finishes.
        nextFrame,
    };

    static constexpr std::chrono::milliseconds kDefaultTimeout{10'000};

    explicit WorkerThread(Delivery delivery, std::chrono::milliseconds timeout = kDefaultTimeout);
    // Runs the jobs still queued (stopping() reads true for them) and joins; their completions are dropped.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // `onFailure` runs in place of the job's completion when the job throws or, in nextFrame delivery, is too late.
    void Submit(Job job, Completion onFailure = {});
    // Call once a frame on the frame thread.
    void Deliver();

    Delivery delivery() const { return delivery_; }
    // Jobs whose completion (or failure completion) has not run yet.
    std::size_t pending() const;
    // True while the owner is going away: jobs skip slow work that can wait for the next start.
    bool stopping() const;

private:
    struct Task {
        Job job;
        Completion done;
        Completion failure;
        std::int64_t frame = 0;  // Time::frameCount() at submission
        bool finished = false;
        bool abandoned = false;  // its failure completion ran: the job's own completion is dropped
    };

    void Run();

    const Delivery delivery_;
    const std::chrono::milliseconds timeout_;
    mutable std::mutex mutex_;
    std::condition_variable work_;      // a job was queued, or the owner is stopping
    std::condition_variable finished_;  // a job finished
    std::deque<std::shared_ptr<Task>> todo_;     // not started yet, oldest first
    std::deque<std::shared_ptr<Task>> waiting_;  // submission order, until the frame thread has run its completion
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace platform
