#include "platform/audio/AudioFileLoader.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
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
        error = where + " cannot be decoded: " + sf_strerror(nullptr);
        return nullptr;
    }
    if (info.channels < 1 || info.samplerate < 1 || info.frames <= 0) {
        error = where + " holds no audio";
        return nullptr;
    }
    if (static_cast<double>(info.frames) / info.samplerate > kMaxSeconds) {
        error = where + " is longer than " + std::to_string(static_cast<int>(kMaxSeconds / 60)) + " minutes";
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
    if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
        error = where + " is damaged: " + sf_strerror(file.get());
        return nullptr;
    }
    if (samples.empty()) {
        error = where + " holds no audio";
        return nullptr;
    }
    // A float file may go past full scale or even carry NaN; the mix takes neither.
    for (float& s : samples) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    return std::make_shared<AudioClip>(path.stem().string(), out, info.samplerate, std::move(samples));
}

}  // namespace platform
