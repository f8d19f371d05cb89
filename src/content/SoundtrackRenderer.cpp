/*
 * One worker thread takes tracks from the front of a queue, runs the maker on them and holds the
 * clips until a caller collects them. A track moves from queue_ through rendering_ to done_, all
 * guarded by mutex_, while the maker runs outside the lock and is told to give up through the
 * atomic cancel_. work_ wakes the worker and finished_ wakes callers blocked in wait.
 */
#include "content/SoundtrackRenderer.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "content/Soundtrack.h"

namespace game {

static_assert(SoundtrackRenderer::kMenu == Soundtrack::kMenuTrack);

namespace {

void CheckTrack(int track) {
    if (track < SoundtrackRenderer::kMenu || track > Soundtrack::kLevels)
        throw std::out_of_range("SoundtrackRenderer: track " + std::to_string(track) +
                                " is neither the menu (0) nor a level 1.." + std::to_string(Soundtrack::kLevels));
}

}  // namespace

SoundtrackRenderer::SoundtrackRenderer()
    : SoundtrackRenderer([](int track, const std::atomic<bool>& cancel) {
          return Soundtrack::Render(Soundtrack::TrackComposition(track), {.cancel = &cancel});
      }) {}

SoundtrackRenderer::SoundtrackRenderer(Maker maker) : maker_(std::move(maker)), worker_([this] { Run(); }) {}

SoundtrackRenderer::~SoundtrackRenderer() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
        // Lets the maker give up early; otherwise the join below would last until the whole track
        // is rendered.
        cancel_ = true;
    }
    work_.notify_all();
    finished_.notify_all();
    worker_.join();
}

void SoundtrackRenderer::request(int track) {
    CheckTrack(track);
    {
        std::lock_guard lock(mutex_);
        // An abandoned render does not count as under way: its clip will be dropped, so the track
        // has to be queued afresh.
        if ((rendering_ == track && !abandoned_) || done_.count(track)) return;
        const auto queued = std::find(queue_.begin(), queue_.end(), track);
        // A track already waiting moves to the front: with 3, 5 queued, request(5) leaves 5, 3.
        if (queued != queue_.end()) queue_.erase(queued);
        queue_.push_front(track);
    }
    work_.notify_one();
}

bool SoundtrackRenderer::ready(int track) const {
    std::lock_guard lock(mutex_);
    return done_.count(track) != 0;
}

std::shared_ptr<platform::AudioClip> SoundtrackRenderer::take(int track) {
    std::lock_guard lock(mutex_);
    const auto it = done_.find(track);
    if (it == done_.end()) return nullptr;
    auto clip = std::move(it->second);
    done_.erase(it);
    return clip;
}

std::shared_ptr<platform::AudioClip> SoundtrackRenderer::wait(int track) {
    request(track);
    std::unique_lock lock(mutex_);
    // finished_ fires after each render, whichever track it was, so the predicate looks for this
    // one.
    finished_.wait(lock, [&] { return stop_ || done_.count(track) != 0; });
    const auto it = done_.find(track);
    if (it == done_.end()) return nullptr;
    auto clip = std::move(it->second);
    done_.erase(it);
    return clip;
}

void SoundtrackRenderer::discard(int track) {
    std::lock_guard lock(mutex_);
    queue_.erase(std::remove(queue_.begin(), queue_.end(), track), queue_.end());
    done_.erase(track);
    if (rendering_ == track) {
        // Keeps the clip out of done_ even if the maker completes it before noticing cancel_.
        abandoned_ = true;
        cancel_ = true;
    }
}

void SoundtrackRenderer::Run() {
    for (;;) {
        int track;
        {
            std::unique_lock lock(mutex_);
            work_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            track = queue_.front();
            queue_.pop_front();
            rendering_ = track;
            abandoned_ = false;
            // Reset under the same lock that sets rendering_, so a discard of this track comes
            // later and its cancel is not wiped out.
            cancel_ = false;
        }
        auto clip = maker_(track, cancel_);
        {
            std::lock_guard lock(mutex_);
            if (clip && !abandoned_) done_[track] = std::move(clip);
            rendering_ = -1;
            abandoned_ = false;
        }
        finished_.notify_all();
    }
}

}  // namespace game
