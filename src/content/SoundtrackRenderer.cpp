#include "content/SoundtrackRenderer.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "content/Soundtrack.h"

namespace game {

namespace {

void CheckTrack(int track) {
    if (track < SoundtrackRenderer::kMenu || track > Soundtrack::kLevels)
        throw std::out_of_range("SoundtrackRenderer: track " + std::to_string(track) +
                                " is neither the menu (0) nor a level 1.." + std::to_string(Soundtrack::kLevels));
}

}  // namespace

SoundtrackRenderer::SoundtrackRenderer() : worker_([this] { Run(); }) {}

SoundtrackRenderer::~SoundtrackRenderer() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    work_.notify_all();
    finished_.notify_all();
    worker_.join();
}

void SoundtrackRenderer::request(int track) {
    CheckTrack(track);
    {
        std::lock_guard lock(mutex_);
        if (rendering_ == track || done_.count(track)) return;
        const auto queued = std::find(queue_.begin(), queue_.end(), track);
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
    finished_.wait(lock, [&] { return stop_ || done_.count(track) != 0; });
    const auto it = done_.find(track);
    if (it == done_.end()) return nullptr;
    auto clip = std::move(it->second);
    done_.erase(it);
    return clip;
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
        }
        auto clip = track == kMenu ? Soundtrack::RenderMenuLoop(&stop_) : Soundtrack::RenderLevel(track, &stop_);
        {
            std::lock_guard lock(mutex_);
            rendering_ = -1;
            if (clip) done_[track] = std::move(clip);
        }
        finished_.notify_all();
    }
}

}  // namespace game
