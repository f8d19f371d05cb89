#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {
class AudioClip;
}

namespace game {

// Renders music on a worker thread; the latest request goes first, as it is the one the player is waiting for.
class SoundtrackRenderer {
public:
    // The track number of the menu loop; levels are 1..Soundtrack::kLevels.
    static constexpr int kMenu = 0;

    SoundtrackRenderer();
    // Drops the queue, stops the render in progress within one block and joins the worker.
    ~SoundtrackRenderer();
    SoundtrackRenderer(const SoundtrackRenderer&) = delete;
    SoundtrackRenderer& operator=(const SoundtrackRenderer&) = delete;

    // Does nothing if the track is already queued, rendering or ready. Throws std::out_of_range for a bad track.
    void request(int track);
    bool ready(int track) const;
    // The finished clip, handed over once (the renderer forgets it); null while it is not ready.
    std::shared_ptr<platform::AudioClip> take(int track);
    // Requests the track if needed, blocks until it is ready and takes it.
    std::shared_ptr<platform::AudioClip> wait(int track);

private:
    void Run();

    mutable std::mutex mutex_;
    std::condition_variable work_;      // the worker: a request or the stop
    std::condition_variable finished_;  // waiters: a track is done
    std::deque<int> queue_;             // front is rendered next
    int rendering_ = -1;                // the track on the worker now, -1 for none
    std::map<int, std::shared_ptr<platform::AudioClip>> done_;
    std::atomic<bool> stop_{false};
    std::thread worker_;  // last: it starts once everything above exists
};

}  // namespace game
