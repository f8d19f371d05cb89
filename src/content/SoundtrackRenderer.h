#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {
class AudioClip;
}

namespace game {

// Makes music on a worker thread; the latest request goes first, as it is the one the player is waiting for.
class SoundtrackRenderer {
public:
    // The track number of the menu loop; levels are 1..Soundtrack::kLevels.
    static constexpr int kMenu = 0;
    // Makes one track on the worker; may return null once `cancel` is true.
    using Maker = std::function<std::shared_ptr<platform::AudioClip>(int track, const std::atomic<bool>& cancel)>;

    // Synthesises every track.
    SoundtrackRenderer();
    explicit SoundtrackRenderer(Maker maker);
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
    // The track is no longer wanted: it leaves the queue, a finished clip is dropped and a render of it in progress
    // is abandoned within one block.
    void discard(int track);

private:
    void Run();

    Maker maker_;
    mutable std::mutex mutex_;
    std::condition_variable work_;      // the worker: a request or the stop
    std::condition_variable finished_;  // waiters: a track is done
    std::deque<int> queue_;             // front is rendered next
    int rendering_ = -1;                // the track on the worker now, -1 for none
    bool abandoned_ = false;            // the track on the worker is wanted no more
    std::map<int, std::shared_ptr<platform::AudioClip>> done_;
    bool stop_ = false;
    std::atomic<bool> cancel_{false};  // the maker's: the stop or an abandoned track
    std::thread worker_;               // last: it starts once everything above exists
};

}  // namespace game
