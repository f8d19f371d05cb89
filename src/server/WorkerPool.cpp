/*
 * Runs jobs on a fixed set of threads. enqueue appends a job and wakes a worker, Work takes the
 * oldest and frees a slot for a blocked enqueue, and shutdown wakes everyone and joins the
 * threads.
 */
#include "server/WorkerPool.h"

#include <algorithm>

namespace server {

// Zero of either would hang: a queue that never has room, or nobody to empty it.
WorkerPool::WorkerPool(std::size_t threads, std::size_t queueLimit)
    : queueLimit_(std::max<std::size_t>(queueLimit, 1)) {
    threads = std::max<std::size_t>(threads, 1);
    threads_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() { shutdown(); }

void WorkerPool::enqueue(std::function<void()> job) {
    std::unique_lock lock(mutex_);
    roomReady_.wait(lock, [this] { return jobs_.size() < queueLimit_ || stopping_; });
    // Even while stopping the job runs: it owns the connection's socket and closes it.
    jobs_.push_back(std::move(job));
    lock.unlock();
    jobReady_.notify_one();
}

void WorkerPool::shutdown() {
    {
        const std::lock_guard lock(mutex_);
        if (stopping_ && threads_.empty()) return;
        stopping_ = true;
    }
    jobReady_.notify_all();
    roomReady_.notify_all();
    for (std::thread& thread : threads_)
        if (thread.joinable()) thread.join();
    threads_.clear();
}

void WorkerPool::Work() {
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            jobReady_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
            // Leaves only on an empty queue, so jobs still waiting at shutdown run first.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        roomReady_.notify_one();
        job();
    }
}

}  // namespace server
