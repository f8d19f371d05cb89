#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>

#include "content/TrackRenderer.h"
#include "platform/audio/ClipCache.h"

namespace platform {
class AudioClip;
}

namespace game {

// The synthesised music kept on disk between runs, so a track is synthesised once per machine. A kept track has
// the bits a fresh render gives: its key holds kVersion, the track, the sample rate and the composition's
// fingerprint, and a file that does not match all of them is made again.
class SoundtrackCache {
public:
    // Bump with every change to the renderer or the voices that changes a sample of an unchanged composition.
    static constexpr std::uint32_t kVersion = 1;

    // An empty folder keeps nothing.
    explicit SoundtrackCache(std::filesystem::path folder);

    // The menu loop (Soundtrack::kMenuTrack) or a level's track: kept or synthesised (then kept). Null if the render
    // was cancelled. Throws std::out_of_range for a track that does not exist.
    std::shared_ptr<platform::AudioClip> Get(int track, const TrackRenderer::Settings& settings = {}) const;
    // The kept file's key for a track.
    static platform::ClipCache::Key KeyOf(int track);

    const std::filesystem::path& folder() const { return cache_.folder(); }
    // The "music" folder of the game's cache folder; empty when there is none.
    static std::filesystem::path DefaultFolder();

private:
    static platform::ClipCache::Key KeyOf(const Composition& composition);
    platform::ClipCache cache_;
};

}  // namespace game
