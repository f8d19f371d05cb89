#pragma once
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "content/SoundtrackCache.h"

namespace platform {
class AudioClip;
}

namespace game {

class SoundtrackRenderer;

// Where the game's music comes from: a player's own file in the user music folder (level-NN.*) replaces the
// built-in track of that level; built-in tracks come from the music cache or are synthesised (and cached). All of
// it happens on a worker thread ahead of need; only Level() and MenuLoop() ever wait for it. `standIns` swaps
// every level track for silence of the same length (tests that do not listen).
class MusicLibrary {
public:
    struct Options {
        std::filesystem::path userFolder;  // empty: no user music
        bool standIns = false;
        std::filesystem::path cacheFolder = SoundtrackCache::DefaultFolder();  // empty: no music cache
        int threads = 0;  // synthesis threads; 0: TrackRenderer::DefaultThreads()
    };
    // Level tracks kept in memory: the one selected and the one before it (a level is about 50 MB).
    static constexpr std::size_t kKeptLevels = 2;

    explicit MusicLibrary(Options options);
    ~MusicLibrary();

    // The track of `level`, waiting for it when it is still being made.
    std::shared_ptr<const platform::AudioClip> Level(int level);
    // True when Level(level) would not wait (a level that does not exist has no track to wait for); otherwise the
    // track is made next.
    bool LevelReady(int level);
    // The selected level: its track is made in the background; an earlier selection's unfinished one is dropped.
    void Prefetch(int level);
    std::shared_ptr<const platform::AudioClip> MenuLoop();
    // The menu loop when it is ready, else null (never waits).
    std::shared_ptr<const platform::AudioClip> MenuLoopIfReady();

private:
    // On the worker: the player's file for a level, else the cached or synthesised track.
    std::shared_ptr<platform::AudioClip> Make(int track, const std::atomic<bool>& cancel);
    std::shared_ptr<platform::AudioClip> UserTrack(int level);
    // A finished track, moved from the renderer into `tracks_`; null while it is not ready. `mutex_` held.
    std::shared_ptr<const platform::AudioClip> Collect(int track);
    // `level` becomes the most recent; levels beyond kKeptLevels leave memory. `mutex_` held.
    void Keep(int level);

    Options options_;
    SoundtrackCache cache_;
    std::map<int, std::shared_ptr<const platform::AudioClip>> tracks_;
    std::list<int> recent_;  // levels, most recently wanted first
    int prefetched_ = 0;     // the level of the last Prefetch, 0 for none
    std::set<int> userReported_;  // levels whose own file was reported, loaded or refused (one thread: the maker's)
    std::mutex mutex_;
    std::unique_ptr<SoundtrackRenderer> renderer_;  // last: its worker calls Make()
};

}  // namespace game
