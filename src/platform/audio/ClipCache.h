#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace platform {

class AudioClip;

// Clips that are slow to make, kept as files in one folder between runs, one file per key name. Nothing read back
// is trusted: a clip returns only from a regular file of exactly the expected size whose header matches the key and
// whose samples pass their checksum and lie in [-1, 1]; anything else is a miss, and the next store replaces it.
// A file is written under a temporary name and renamed, so every reader (another run too) sees a whole file or
// none. An empty, missing or read-only folder just means nothing is kept. Usable from several threads at once.
class ClipCache {
public:
    struct Key {
        std::string name;               // the file's name: letters, digits, '.', '-' and '_'
        std::uint64_t fingerprint = 0;  // of everything that shapes the samples
        int channels = 1;
        int sampleRate = 0;
        std::uint64_t frames = 0;  // the clip's exact length
    };
    // Beyond this many bytes the least recently used files go.
    static constexpr std::uint64_t kDefaultMaxBytes = 512ull << 20;
    static constexpr std::uint64_t kHeaderBytes = 64;

    explicit ClipCache(std::filesystem::path folder, std::uint64_t maxBytes = kDefaultMaxBytes);

    // The kept clip, named `clipName`, or null. Throws std::invalid_argument for a key name that is not a file name.
    std::shared_ptr<AudioClip> Load(const Key& key, const std::string& clipName) const;
    // Keeps `clip`, which must have the key's channels, rate and length; false (with one log line per cache for
    // a folder that cannot be written) when it was not kept.
    bool Store(const Key& key, const AudioClip& clip) const;

    const std::filesystem::path& folder() const { return folder_; }
    // $VRRUNNER_CACHE_DIR, else $XDG_CACHE_HOME/vrrunner, else $HOME/.cache/vrrunner (relative values are ignored);
    // empty when none applies.
    static std::filesystem::path DefaultFolder();

private:
    void ReportOnce(const std::string& problem) const;
    void Trim(const std::filesystem::path& keep) const;

    std::filesystem::path folder_;
    std::uint64_t maxBytes_;
    mutable std::atomic<bool> reported_{false};
    mutable std::atomic<unsigned> temporaries_{0};  // numbers this process's temporary files
};

}  // namespace platform
