#pragma once
#include <filesystem>
#include <memory>
#include <string>

namespace platform {

class AudioClip;

// Decodes a player's music file (OGG Vorbis/Opus, FLAC, WAV, MP3, whatever libsndfile reads) into a float clip at
// the file's own sample rate. Mono and stereo stay as they are; more channels are mixed down to stereo.
class AudioFileLoader {
public:
    // Null on failure, with one line in `error` naming the file and what is wrong with it.
    static std::shared_ptr<AudioClip> Load(const std::filesystem::path& path, std::string& error);
    // Whether this libsndfile build decodes MP3.
    static bool ReadsMp3();

    static constexpr double kMaxSeconds = 30 * 60;  // longer files are refused rather than filling memory
};

}  // namespace platform
