#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace platform {
class AudioClip;
}

namespace game {

class SoundtrackRenderer;

// Where the game's music comes from: a player's own file in the user music folder (level-NN.*) replaces the
// built-in track of that level; built-in tracks are synthesised on a worker thread ahead of need. `standIns`
// swaps every level track for silence of the same length (tests that do not listen).
class MusicLibrary {
public:
    struct Options {
        std::filesystem::path userFolder;  // empty: no user music
        bool standIns = false;
    };
    explicit MusicLibrary(Options options);
    ~MusicLibrary();

    // The track of `level`, waiting for it when it is still being synthesised.
    std::shared_ptr<const platform::AudioClip> Level(int level);
    // Starts synthesising `level` (and the menu loop) in the background.
    void Prefetch(int level);
    std::shared_ptr<const platform::AudioClip> MenuLoop();
    // The menu loop when it is ready, else null (never waits).
    std::shared_ptr<const platform::AudioClip> MenuLoopIfReady();

private:
    std::shared_ptr<const platform::AudioClip> UserTrack(int level);
    Options options_;
    std::unique_ptr<SoundtrackRenderer> renderer_;
    std::map<int, std::shared_ptr<const platform::AudioClip>> tracks_;
    std::set<int> userChecked_;
    std::mutex mutex_;
};

}  // namespace game
