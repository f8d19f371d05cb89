#include "content/MusicLibrary.h"

#include <algorithm>

#include "content/Soundtrack.h"
#include "content/SoundtrackRenderer.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioFileLoader.h"
#include "platform/audio/UserMusicFolder.h"
#include "platform/core/Log.h"

namespace game {

namespace {

bool IsLevel(int level) { return level >= 1 && level <= Soundtrack::kLevels; }

std::shared_ptr<const platform::AudioClip> StandIn(int track) {
    if (track == Soundtrack::kMenuTrack)
        return platform::AudioClip::Silent("menu", Soundtrack::MenuLoopLengthSeconds(), 8000);
    return platform::AudioClip::Silent("pista " + std::to_string(track), Soundtrack::LevelLengthSeconds(track), 8000);
}

}  // namespace

MusicLibrary::MusicLibrary(Options options)
    : options_(std::move(options)), cache_(options_.standIns ? std::filesystem::path() : options_.cacheFolder) {
    if (options_.standIns) return;
    renderer_ = std::make_unique<SoundtrackRenderer>(
        [this](int track, const std::atomic<bool>& cancel) { return Make(track, cancel); });
    // Heard first, from the first frame on.
    renderer_->request(Soundtrack::kMenuTrack);
}

// Make() uses `options_`, `cache_` and `userReported_` from the worker, so the renderer goes while
// they still exist.
MusicLibrary::~MusicLibrary() { renderer_.reset(); }

std::shared_ptr<platform::AudioClip> MusicLibrary::Make(int track, const std::atomic<bool>& cancel) {
    if (IsLevel(track))
        if (auto user = UserTrack(track)) return user;
    return cache_.Get(track, {.cancel = &cancel, .threads = options_.threads});
}

// Null means no folder, no matching file or a failed load; callers then fall back to another
// source.
std::shared_ptr<platform::AudioClip> MusicLibrary::UserTrack(int level) {
    if (options_.userFolder.empty()) return nullptr;
    auto file = platform::UserMusicFolder::FindLevelTrack(options_.userFolder, level);
    if (!file) return nullptr;
    std::string error;
    auto clip = platform::AudioFileLoader::Load(*file, error);
    // insert() reports false for a level already in the set, so the file is loaded on each call
    // but logged once.
    if (!userReported_.insert(level).second) return clip;
    if (clip)
        platform::Log::Info("level ", level, " plays ", file->string(), " (", clip->length(), " s)");
    else
        platform::Log::Warning(error, "; level ", level, " plays its built-in track");
    return clip;
}

std::shared_ptr<const platform::AudioClip> MusicLibrary::Collect(int track) {
    if (auto it = tracks_.find(track); it != tracks_.end()) return it->second;
    if (!renderer_) return nullptr;
    std::shared_ptr<const platform::AudioClip> clip = renderer_->take(track);
    if (clip) tracks_[track] = clip;
    return clip;
}

// With two kept levels and `recent_` at {3, 2}, Keep(3) changes nothing, while Keep(4) gives {4,
// 3} and drops 2. Clips already handed out survive through their shared pointers.
void MusicLibrary::Keep(int level) {
    recent_.remove(level);
    recent_.push_front(level);
    while (recent_.size() > kKeptLevels) {
        const int dropped = recent_.back();
        recent_.pop_back();
        tracks_.erase(dropped);
        if (renderer_) renderer_->discard(dropped);
    }
}

std::shared_ptr<const platform::AudioClip> MusicLibrary::Level(int level) {
    if (!IsLevel(level)) return nullptr;
    std::unique_lock lock(mutex_);
    Keep(level);
    if (auto clip = Collect(level)) return clip;
    std::shared_ptr<const platform::AudioClip> clip;
    if (renderer_) {
        // The worker never takes `mutex_`; other callers may go on meanwhile.
        lock.unlock();
        clip = renderer_->wait(level);
        lock.lock();
    } else {
        clip = UserTrack(level);
        if (!clip) clip = StandIn(level);
    }
    // Another caller may have pushed this level out of `recent_` during the unlocked wait; storing
    // it then would leave a clip that Keep() no longer tracks.
    if (clip && std::find(recent_.begin(), recent_.end(), level) != recent_.end()) tracks_[level] = clip;
    return clip;
}

bool MusicLibrary::LevelReady(int level) {
    if (!IsLevel(level) || !renderer_) return true;
    std::lock_guard lock(mutex_);
    Keep(level);
    if (Collect(level)) return true;
    // Whoever waits for it goes first.
    renderer_->request(level);
    return false;
}

void MusicLibrary::Prefetch(int level) {
    if (!IsLevel(level)) return;
    std::lock_guard lock(mutex_);
    // Going from 3 to 4 discards 3 only if it is unfinished; a finished 3 moves into `tracks_` and
    // stays as the second most recent.
    if (renderer_ && prefetched_ != 0 && prefetched_ != level && !Collect(prefetched_))
        renderer_->discard(prefetched_);
    prefetched_ = level;
    Keep(level);
    if (!renderer_ || Collect(level)) return;
    renderer_->request(level);
    // The newest request renders first: the menu loop is still heard before the level is started.
    if (!Collect(Soundtrack::kMenuTrack)) renderer_->request(Soundtrack::kMenuTrack);
}

std::shared_ptr<const platform::AudioClip> MusicLibrary::MenuLoop() {
    std::unique_lock lock(mutex_);
    if (auto clip = Collect(Soundtrack::kMenuTrack)) return clip;
    std::shared_ptr<const platform::AudioClip> clip;
    if (renderer_) {
        lock.unlock();
        clip = renderer_->wait(Soundtrack::kMenuTrack);
        lock.lock();
    } else {
        clip = StandIn(Soundtrack::kMenuTrack);
    }
    // Stored without a recency check, since the menu loop is not entered in `recent_`.
    if (clip) tracks_[Soundtrack::kMenuTrack] = clip;
    return clip;
}

std::shared_ptr<const platform::AudioClip> MusicLibrary::MenuLoopIfReady() {
    {
        // The inner scope releases `mutex_` before MenuLoop() locks it again, as a std::mutex
        // cannot be locked twice by one thread. That call is reached only without a renderer, so
        // it does not wait for a render.
        std::lock_guard lock(mutex_);
        if (auto clip = Collect(Soundtrack::kMenuTrack)) return clip;
        if (renderer_) return nullptr;
    }
    return MenuLoop();
}

}  // namespace game
