#pragma once
#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace server {

// A fixed set of worker threads with a bounded queue of waiting connections: when the queue is full the
// accepting thread waits, so the kernel's backlog, not memory, absorbs a flood.
class WorkerPool : public httplib::TaskQueue {
public:
    WorkerPool(std::size_t threads, std::size_t queueLimit);
    ~WorkerPool() override;

    void enqueue(std::function<void()> job) override;
    void shutdown() override;

private:
    void Work();

    std::size_t queueLimit_;
    std::mutex mutex_;
    std::condition_variable jobReady_;
    std::condition_variable roomReady_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace server
