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
    // Null on failure, with one line in `error` naming the file and what is wrong with it: not decodable (why, for
    // an MP3), damaged, a sample rate no music has, shorter than kMinSeconds or longer than kMaxSeconds.
    static std::shared_ptr<AudioClip> Load(const std::filesystem::path& path, std::string& error);
    // Whether this libsndfile build decodes MP3.
    static bool ReadsMp3();

    static constexpr double kMaxSeconds = 30 * 60;  // longer files are refused rather than filling memory
    // Shorter files are refused: a player's track stands in for a level's music, which must outlast its final 19 s.
    static constexpr double kMinSeconds = 20;
    // Sample rates outside are refused: a bogus rate makes a large file look short or a tiny one look long.
    static constexpr int kMinRate = 8000, kMaxRate = 384000;
};

}  // namespace platform
