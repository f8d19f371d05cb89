#include "platform/core/WorkerThread.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform {

// thread_ is declared last, so the mutex, queues and flags exist before Run starts.
WorkerThread::WorkerThread(Delivery delivery, std::chrono::milliseconds timeout)
    : delivery_(delivery), timeout_(timeout), thread_([this] { Run(); }) {}

WorkerThread::~WorkerThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_.notify_all();
    // Joined without the lock, which the worker needs to finish its queue.
    thread_.join();
}

void WorkerThread::Submit(Job job, Completion onFailure) {
    auto task = std::make_shared<Task>();
    task->job = std::move(job);
    task->failure = std::move(onFailure);
    task->frame = Time::frameCount();
    {
        std::lock_guard lock(mutex_);
        todo_.push_back(task);
        waiting_.push_back(std::move(task));
    }
    work_.notify_one();
}

void WorkerThread::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return stopping_ || !todo_.empty(); });
        if (todo_.empty()) return;  // stopping, and every queued job has run
        std::shared_ptr<Task> task = std::move(todo_.front());
        todo_.pop_front();
        // Moved out so that the job's captures can be destroyed without the lock.
        Job job = std::move(task->job);
        lock.unlock();
        Completion done;
        bool threw = false;
        try {
            done = job();
        } catch (...) {
            threw = true;
        }
        // The job's captures go before the frame thread can see it finished.
        job = nullptr;
        lock.lock();
        Completion dropped;
        if (task->abandoned)
            dropped = std::move(done);
        else
            task->done = threw ? std::move(task->failure) : std::move(done);
        task->finished = true;
        finished_.notify_all();
        if (dropped) {
            // Its captures may be heavy to destroy: not with the lock held.
            lock.unlock();
            dropped = nullptr;
            lock.lock();
        }
    }
}

void WorkerThread::Deliver() {
    std::unique_lock lock(mutex_);
    if (waiting_.empty()) return;
    std::size_t due = 0;
    if (delivery_ == Delivery::whenReady) {
        while (due < waiting_.size() && waiting_[due]->finished) ++due;
    } else {
        // A job submitted in frame 10 is due from frame 11 on. The timeout covers the whole batch,
        // not each job.
        const std::int64_t frame = Time::frameCount();
        while (due < waiting_.size() && waiting_[due]->frame < frame) ++due;
        if (due > 0)
            finished_.wait_for(lock, timeout_, [this, due] {
                for (std::size_t i = 0; i < due; ++i)
                    if (!waiting_[i]->finished) return false;
                return true;
            });
    }
    int late = 0;
    // Completions may submit more; those join the back and wait for a later Deliver.
    for (std::size_t i = 0; i < due; ++i) {
        std::shared_ptr<Task> task = std::move(waiting_.front());
        waiting_.pop_front();
        Completion run;
        // Read again for each task: a late job may still finish while earlier completions run
        // unlocked.
        if (task->finished) {
            run = std::move(task->done);
        } else {
            // Tells Run to drop the job's own completion, so only one of the two runs.
            task->abandoned = true;
            run = std::move(task->failure);
            ++late;
        }
        lock.unlock();
        if (run) run();
        run = nullptr;
        task.reset();
        lock.lock();
    }
    if (late > 0) {
        lock.unlock();
        Log::Warning("background work late by more than ", timeout_.count(), " ms: ", late,
                     late == 1 ? " answer" : " answers", " given up");
    }
}

// Deliver removes a task before running its completion, so a running one is no longer counted.
std::size_t WorkerThread::pending() const {
    std::lock_guard lock(mutex_);
    return waiting_.size();
}

bool WorkerThread::stopping() const {
    std::lock_guard lock(mutex_);
    return stopping_;
}

}  // namespace platform
