#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioFileLoader.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class AudioFileLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    const fs::path dir = fs::path(::testing::TempDir()) / ("vrrunner-audio-files-" + std::to_string(::getpid()));
};

// Channel c of frame i: a different sine per channel, so a swap or a mix-up shows.
float Sample(std::size_t i, int c, int rate) {
    return static_cast<float>(0.4 * std::sin(6.283185307179586 * (220.0 * (c + 1)) * static_cast<double>(i) / rate));
}

bool Write(const fs::path& path, int format, int channels, int rate, std::size_t frames) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    std::vector<float> data(frames * channels);
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) data[i * channels + c] = Sample(i, c, rate);
    bool ok = sf_writef_float(f, data.data(), static_cast<sf_count_t>(frames)) == static_cast<sf_count_t>(frames);
    return sf_close(f) == 0 && ok;
}

TEST_F(AudioFileLoaderTest, WhatWasWrittenLoadsBack) {
    const struct {
        const char* file;
        int format;
        int channels, rate;
        float tolerance;  // of the encoding
    } cases[] = {
        {"mono.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 48000, 1.0f / 32768},
        {"stereo-float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 44100, 1e-7f},
        {"stereo.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 44100, 1.0f / 32768},
        {"mono-24.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 1, 22050, 1.0f / 8388608},
        {"stereo.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 48000, 0.05f},
    };
    const std::size_t frames = 12345;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        fs::path path = dir / c.file;
        ASSERT_TRUE(Write(path, c.format, c.channels, c.rate, frames)) << sf_strerror(nullptr);
        std::string error;
        auto clip = AudioFileLoader::Load(path, error);
        ASSERT_NE(clip, nullptr) << error;
        EXPECT_TRUE(error.empty());
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frequency(), c.rate);
        EXPECT_EQ(clip->frames(), frames);
        EXPECT_NEAR(clip->length(), static_cast<float>(frames) / c.rate, 1e-6f);
        EXPECT_EQ(clip->name(), path.stem().string());
        float worst = 0;
        for (std::size_t i = 0; i < clip->frames(); ++i)
            for (int ch = 0; ch < c.channels; ++ch)
                worst = std::max(worst, std::abs(clip->samples()[i * c.channels + ch] - Sample(i, ch, c.rate)));
        EXPECT_LE(worst, c.tolerance);
    }
}

TEST_F(AudioFileLoaderTest, MoreThanTwoChannelsAreMixedDownToStereo) {
    fs::path path = dir / "surround.wav";
    ASSERT_TRUE(Write(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 6, 48000, 4800));
    std::string error;
    auto clip = AudioFileLoader::Load(path, error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frames(), 4800u);
    float peak = 0;
    double leftOnly = 0, rightOnly = 0;  // correlation with the first and the second channel's sine
    for (std::size_t i = 0; i < clip->frames(); ++i) {
        float l = clip->samples()[2 * i], r = clip->samples()[2 * i + 1];
        peak = std::max({peak, std::abs(l), std::abs(r)});
        leftOnly += l * Sample(i, 0, 48000) - r * Sample(i, 0, 48000);
        rightOnly += r * Sample(i, 1, 48000) - l * Sample(i, 1, 48000);
    }
    EXPECT_LE(peak, 1.0f) << "the mix cannot clip";
    EXPECT_GT(leftOnly, 0) << "the first channel leans left";
    EXPECT_GT(rightOnly, 0) << "the second channel leans right";
}

TEST_F(AudioFileLoaderTest, ABadFileIsAClearErrorNotACrash) {
    fs::path good = dir / "good.flac";
    ASSERT_TRUE(Write(good, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 44100, 44100));
    std::ofstream(dir / "noise.ogg", std::ios::binary) << std::string(4096, '\x5a');
    std::ofstream(dir / "empty.wav", std::ios::binary);
    {
        // Only the first bytes of a real file: the header promises frames that never come.
        std::ifstream in(good, std::ios::binary);
        std::string head(2000, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        std::ofstream(dir / "cut.flac", std::ios::binary) << head;
    }
    fs::create_directories(dir / "folder.wav");
    const struct {
        const char* file;
        const char* says;
    } cases[] = {
        {"missing.ogg", "does not exist"},
        {"folder.wav", "is not a file"},
        {"noise.ogg", "cannot be decoded"},
        {"empty.wav", "cannot be decoded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        EXPECT_EQ(AudioFileLoader::Load(dir / c.file, error), nullptr);
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    std::string error;
    auto cut = AudioFileLoader::Load(dir / "cut.flac", error);
    if (cut)
        EXPECT_LT(cut->frames(), 44100u) << "what decodes of a cut file is shorter";
    else
        EXPECT_NE(error.find("cut.flac"), std::string::npos) << error;
}

TEST_F(AudioFileLoaderTest, Mp3LoadsWhereLibsndfileReadsIt) {
    if (!AudioFileLoader::ReadsMp3()) GTEST_SKIP() << "this libsndfile reads no MP3";
    fs::path path = dir / "track.mp3";
    if (!Write(path, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2, 44100, 44100))
        GTEST_SKIP() << "this libsndfile writes no MP3: " << sf_strerror(nullptr);
    std::string error;
    auto clip = AudioFileLoader::Load(path, error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 44100);
    EXPECT_NEAR(clip->length(), 1.0f, 0.1f) << "an encoder may pad a frame or two";
}

}  // namespace
}  // namespace platform
