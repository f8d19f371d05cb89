/*
 * Looks up a track's clip on disk by a key derived from its composition, and on a miss renders the
 * clip and stores it. Get composes the track before looking, since the key's name, fingerprint and
 * frame count come from the composition; a hit saves only the rendering.
 */
#include "content/SoundtrackCache.h"

#include <string>

#include "content/Soundtrack.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Hash64.h"

namespace game {

SoundtrackCache::SoundtrackCache(std::filesystem::path folder) : cache_(std::move(folder)) {}

std::filesystem::path SoundtrackCache::DefaultFolder() {
    std::filesystem::path root = platform::ClipCache::DefaultFolder();
    // An empty root stays empty: appending "music" to it would give a relative path under the
    // working directory.
    return root.empty() ? root : root / "music";
}

platform::ClipCache::Key SoundtrackCache::KeyOf(const Composition& c) {
    platform::ClipCache::Key key;
    key.name = c.name() + "-" + std::to_string(c.sampleRate());
    key.fingerprint = platform::Hash64().Add(kVersion).Add(c.Fingerprint()).value();
    key.channels = c.channels();
    key.sampleRate = c.sampleRate();
    key.frames = static_cast<std::uint64_t>(c.frames());
    return key;
}

platform::ClipCache::Key SoundtrackCache::KeyOf(int track) { return KeyOf(Soundtrack::TrackComposition(track)); }

std::shared_ptr<platform::AudioClip> SoundtrackCache::Get(int track, const TrackRenderer::Settings& settings) const {
    const Composition c = Soundtrack::TrackComposition(track);
    const platform::ClipCache::Key key = KeyOf(c);
    if (auto kept = cache_.Load(key, c.name())) return kept;
    auto clip = Soundtrack::Render(c, settings);
    // A cancelled render is null and leaves nothing on disk, so the next Get starts it again.
    if (clip) cache_.Store(key, *clip);
    return clip;
}

}  // namespace game
