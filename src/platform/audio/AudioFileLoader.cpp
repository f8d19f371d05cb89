#include "platform/audio/AudioFileLoader.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace platform {

namespace {

struct Closer {
    void operator()(SNDFILE* f) const { sf_close(f); }
};

// Left and right weights of each channel of a file with more than two, from its channel map when it has one.
std::vector<std::array<float, 2>> DownmixWeights(SNDFILE* file, int channels) {
    std::vector<int> map(static_cast<std::size_t>(channels), SF_CHANNEL_MAP_INVALID);
    bool mapped = sf_command(file, SFC_GET_CHANNEL_MAP_INFO, map.data(), static_cast<int>(map.size() * sizeof(int))) ==
                  SF_TRUE;
    constexpr float kSide = 0.7071f;  // -3 dB: a centre or rear channel shared by both sides
    std::vector<std::array<float, 2>> w(static_cast<std::size_t>(channels));
    for (int c = 0; c < channels; ++c) {
        int role = mapped ? map[c] : SF_CHANNEL_MAP_INVALID;
        switch (role) {
            case SF_CHANNEL_MAP_LEFT:
            case SF_CHANNEL_MAP_FRONT_LEFT:
            case SF_CHANNEL_MAP_REAR_LEFT:
            case SF_CHANNEL_MAP_SIDE_LEFT:
            case SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER: w[c] = {1, 0}; break;
            case SF_CHANNEL_MAP_RIGHT:
            case SF_CHANNEL_MAP_FRONT_RIGHT:
            case SF_CHANNEL_MAP_REAR_RIGHT:
            case SF_CHANNEL_MAP_SIDE_RIGHT:
            case SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER: w[c] = {0, 1}; break;
            case SF_CHANNEL_MAP_LFE: w[c] = {0, 0}; break;
            case SF_CHANNEL_MAP_INVALID:
                // No map: the usual order starts left, right; the rest is shared.
                w[c] = c == 0 ? std::array<float, 2>{1, 0} : c == 1 ? std::array<float, 2>{0, 1}
                                                                     : std::array<float, 2>{kSide, kSide};
                break;
            default: w[c] = {kSide, kSide}; break;
        }
    }
    // Each side sums to at most full scale, so the mix cannot clip where the channels did not.
    for (int side = 0; side < 2; ++side) {
        float sum = 0;
        for (const auto& x : w) sum += x[side];
        if (sum > 1)
            for (auto& x : w) x[side] /= sum;
    }
    return w;
}

std::string Seconds(double s) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f s", s);
    return buffer;
}

std::string TooShort(const std::string& where, double seconds) {
    return where + " lasts " + Seconds(seconds) + "; a track must last at least " +
           Seconds(AudioFileLoader::kMinSeconds);
}

bool HasMp3Extension(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".mp3";
}

// Length in bytes of the MPEG audio frame whose 4-byte header starts at `h`, or 0 when it is no frame header.
std::size_t Mp3FrameBytes(const unsigned char* h) {
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return 0;
    const int version = (h[1] >> 3) & 3;  // 0: MPEG 2.5, 2: MPEG 2, 3: MPEG 1
    const int layer = (h[1] >> 1) & 3;    // 1: III, 2: II, 3: I
    const int bitrateIndex = h[2] >> 4;
    const int rateIndex = (h[2] >> 2) & 3;
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return 0;
    static constexpr int kBitrates[2][3][15] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static constexpr int kRates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    const bool mpeg1 = version == 3;
    const int layerIndex = 3 - layer;  // 0: I, 1: II, 2: III
    const long bitrate = 1000L * kBitrates[mpeg1 ? 0 : 1][layerIndex][bitrateIndex];
    const long rate = kRates[version][rateIndex];
    const long padding = (h[2] >> 1) & 1;
    if (layerIndex == 0) return static_cast<std::size_t>((12 * bitrate / rate + padding) * 4);
    const long perFrame = (layerIndex == 2 && !mpeg1) ? 72 : 144;
    return static_cast<std::size_t>(perFrame * bitrate / rate + padding);
}

// What keeps a file from opening, where libsndfile's own message says little: its MP3 path answers every failure
// with "File does not exist or is not a regular file".
std::string WhyItDoesNotOpen(const std::filesystem::path& path, const std::string& libraryMessage) {
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size == 0) return "the file is empty";
    std::vector<unsigned char> head(10);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    const bool id3 = in.gcount() == 10 && head[0] == 'I' && head[1] == 'D' && head[2] == '3';
    if (!id3 && !HasMp3Extension(path)) return libraryMessage;
    if (!AudioFileLoader::ReadsMp3()) return "this libsndfile reads no MP3";
    std::uint64_t audioStart = 0;
    if (id3) {
        // An ID3v2 tag: its size is stored in 7-bit bytes, without the 10-byte header (and footer, if flagged).
        audioStart = 10 + ((head[6] & 0x7Full) << 21 | (head[7] & 0x7Full) << 14 | (head[8] & 0x7Full) << 7 |
                           (head[9] & 0x7Full));
        if (head[5] & 0x10) audioStart += 10;
        if (!ec && audioStart >= size) return "it holds an ID3 tag and no audio";
    }
    // Two frame headers in a row, the second where the first frame ends, tell MP3 audio from chance bytes.
    constexpr std::size_t kLook = 64 * 1024;
    std::vector<unsigned char> data(kLook);
    in.clear();
    in.seekg(static_cast<std::streamoff>(audioStart));
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    data.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));
    for (std::size_t i = 0; i + 4 <= data.size(); ++i) {
        const std::size_t bytes = Mp3FrameBytes(&data[i]);
        if (bytes == 0) continue;
        if (i + bytes + 4 <= data.size() && Mp3FrameBytes(&data[i + bytes]) != 0) return "its MP3 frames do not decode";
    }
    return "no MP3 audio frames in its first " + std::to_string(kLook / 1024) + " KiB" +
           (id3 ? " after the ID3 tag" : "") + " (not an MP3 file?)";
}

}  // namespace

bool AudioFileLoader::ReadsMp3() {
    int count = 0;
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof count);
    for (int i = 0; i < count; ++i) {
        SF_FORMAT_INFO f{};
        f.format = i;
        sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &f, sizeof f);
        if ((f.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG) return true;
    }
    return false;
}

std::shared_ptr<AudioClip> AudioFileLoader::Load(const std::filesystem::path& path, std::string& error) {
    const std::string where = "'" + path.string() + "'";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = where + (std::filesystem::exists(path, ec) ? " is not a file" : " does not exist");
        return nullptr;
    }
    SF_INFO info{};
    std::unique_ptr<SNDFILE, Closer> file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) {
        error = where + " cannot be decoded: " + WhyItDoesNotOpen(path, sf_strerror(nullptr));
        return nullptr;
    }
    const bool mp3 = (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG;
    if (info.channels < 1 || info.samplerate < 1 || info.frames <= 0) {
        error = where + " holds no audio";
        return nullptr;
    }
    if (info.samplerate < kMinRate || info.samplerate > kMaxRate) {
        error = where + " claims a sample rate of " + std::to_string(info.samplerate) + " Hz (music has " +
                std::to_string(kMinRate) + " to " + std::to_string(kMaxRate) + ")";
        return nullptr;
    }
    const double promised = static_cast<double>(info.frames) / info.samplerate;
    if (promised > kMaxSeconds) {
        error = where + " is longer than " + std::to_string(static_cast<int>(kMaxSeconds / 60)) + " minutes";
        return nullptr;
    }
    // An MP3's length is an estimate until decoded; other formats state theirs.
    if (!mp3 && promised < kMinSeconds) {
        error = TooShort(where, promised);
        return nullptr;
    }
    const int in = info.channels;
    const int out = std::min(in, 2);
    std::vector<float> samples;
    samples.reserve(static_cast<std::size_t>(info.frames) * out);
    std::vector<std::array<float, 2>> weights;
    if (in > 2) weights = DownmixWeights(file.get(), in);
    constexpr sf_count_t kChunk = 4096;
    std::vector<float> chunk(static_cast<std::size_t>(kChunk) * in);
    // Streams that cannot tell their length up front (some MP3s) report an estimate: read to the real end.
    for (;;) {
        sf_count_t got = sf_readf_float(file.get(), chunk.data(), kChunk);
        if (got <= 0) break;
        if (in <= 2) {
            samples.insert(samples.end(), chunk.begin(), chunk.begin() + got * in);
        } else {
            for (sf_count_t f = 0; f < got; ++f) {
                const float* frame = chunk.data() + f * in;
                float l = 0, r = 0;
                for (int c = 0; c < in; ++c) {
                    l += weights[c][0] * frame[c];
                    r += weights[c][1] * frame[c];
                }
                samples.push_back(l);
                samples.push_back(r);
            }
        }
        if (static_cast<double>(samples.size()) / out / info.samplerate > kMaxSeconds) break;
    }
    const double decoded = static_cast<double>(samples.size()) / out / info.samplerate;
    if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
        // The MP3 decoder's own message is a generic one.
        error = mp3 ? where + " has MP3 data that stops decoding after " + Seconds(decoded) + " (damaged from there on)"
                    : where + " is damaged after " + Seconds(decoded) + ": " + sf_strerror(file.get());
        return nullptr;
    }
    if (samples.empty()) {
        error = where + " holds no audio";
        return nullptr;
    }
    if (decoded < kMinSeconds) {
        // A header that promised enough (an MP3's roughly) while the data ends early: the file was cut.
        const bool cut = promised >= kMinSeconds && promised > decoded * 1.1;
        error = cut ? where + " is cut short: " + Seconds(decoded) + " of the " + Seconds(promised) +
                          " its header promises"
                    : TooShort(where, decoded);
        return nullptr;
    }
    // A float file may go past full scale or even carry NaN; the mix takes neither.
    for (float& s : samples) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    return std::make_shared<AudioClip>(path.stem().string(), out, info.samplerate, std::move(samples));
}

}  // namespace platform
