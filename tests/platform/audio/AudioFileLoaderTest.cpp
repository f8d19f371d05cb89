/*
 * Writes sound files into a scratch directory, loads them through AudioFileLoader::Load and
 * compares the result with what was written. Good files must come back with the same rate and
 * channels and with samples within the encoding's tolerance, which works because Sample can
 * recompute an expected value from its frame and channel. Files that are cut, overwritten or
 * mislabelled must be refused with an error naming the file and the cause, except for one cut file
 * that may also load shorter. The MP3 cases depend on what the installed libsndfile can read and
 * write, so they skip or shrink.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioFileLoader.h"
#include "support/MonoWav.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// The process id in the name keeps test processes running at the same time out of each other's
// files; TearDown removes the directory with everything in it.
class AudioFileLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    const fs::path dir = fs::path(::testing::TempDir()) / ("vrrunner-audio-files-" + std::to_string(::getpid()));
};

// Channel c of frame i: a different sine per channel, so a swap or a mix-up shows.
float Sample(std::size_t i, int c, int rate) {
    // The long factor is 2 pi: channel 0 is 220 Hz, channel 1 is 440 Hz, channel 5 is 1320 Hz. The
    // 0.4 amplitude leaves headroom for lossy encoders.
    return static_cast<float>(0.4 * std::sin(6.283185307179586 * (220.0 * (c + 1)) * static_cast<double>(i) / rate));
}

// Returns false if libsndfile cannot open the file in this format, or if not every frame was
// taken. The samples are interleaved, so channel c of frame i sits at i * channels + c.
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
    // sf_close comes first in the expression so that the handle is released even when the write
    // fell short.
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Just past the shortest length accepted, with an uneven tail: 20 s at 48000 Hz is 960000,
        // plus 12345 makes 972345 frames. A loader that dropped or padded a last partial block
        // would miss the exact count.
        const std::size_t frames = static_cast<std::size_t>(AudioFileLoader::kMinSeconds * c.rate) + 12345;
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
        // Only the largest error is kept and compared once after the loop, so a bad decode gives
        // one failure and not one per sample. For 16-bit files the limit is one quantization step,
        // 1/32768; Vorbis is lossy and gets 0.05.
        float worst = 0;
        for (std::size_t i = 0; i < clip->frames(); ++i)
            for (int ch = 0; ch < c.channels; ++ch)
                worst = std::max(worst, std::abs(clip->samples()[i * c.channels + ch] - Sample(i, ch, c.rate)));
        EXPECT_LE(worst, c.tolerance);
    }
}

TEST_F(AudioFileLoaderTest, MoreThanTwoChannelsAreMixedDownToStereo) {
    fs::path path = dir / "surround.wav";
    const std::size_t frames = 48000 * 21;
    ASSERT_TRUE(Write(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 6, 48000, frames));
    std::string error;
    auto clip = AudioFileLoader::Load(path, error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frames(), frames);
    float peak = 0;
    double leftOnly = 0, rightOnly = 0;  // correlation with the first and the second channel's sine
    for (std::size_t i = 0; i < clip->frames(); ++i) {
        float l = clip->samples()[2 * i], r = clip->samples()[2 * i + 1];
        // Six sines of amplitude 0.4 could add up to 2.4, so a mix without scaling would be able
        // to exceed 1.
        peak = std::max({peak, std::abs(l), std::abs(r)});
        // This sums (l - r) times the first sine. Over 21 s the sines complete whole cycles, so
        // the other channels cancel. If the first channel enters l with weight a and r with weight
        // b, the sum is about (a - b) * 0.08 * 1008000, which is positive only when it leans left.
        leftOnly += l * Sample(i, 0, 48000) - r * Sample(i, 0, 48000);
        rightOnly += r * Sample(i, 1, 48000) - l * Sample(i, 1, 48000);
    }
    EXPECT_LE(peak, 1.0f) << "the mix cannot clip";
    EXPECT_GT(leftOnly, 0) << "the first channel leans left";
    EXPECT_GT(rightOnly, 0) << "the second channel leans right";
}

TEST_F(AudioFileLoaderTest, ABadFileIsAClearErrorNotACrash) {
    fs::path good = dir / "good.flac";
    ASSERT_TRUE(Write(good, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 44100, 44100 * 21));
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
    // Either outcome is accepted for the cut file: a clip shorter than one second of the 21
    // written, or a refusal that names the file.
    auto cut = AudioFileLoader::Load(dir / "cut.flac", error);
    if (cut)
        EXPECT_LT(cut->frames(), 44100u) << "what decodes of a cut file is shorter";
    else
        EXPECT_NE(error.find("cut.flac"), std::string::npos) << error;
}

TEST_F(AudioFileLoaderTest, Mp3LoadsWhereLibsndfileReadsIt) {
    if (!AudioFileLoader::ReadsMp3()) GTEST_SKIP() << "this libsndfile reads no MP3";
    fs::path path = dir / "track.mp3";
    if (!Write(path, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2, 44100, 44100 * 21))
        GTEST_SKIP() << "this libsndfile writes no MP3: " << sf_strerror(nullptr);
    std::string error;
    auto clip = AudioFileLoader::Load(path, error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 44100);
    // 0.1 s is 4410 samples per channel, room for three MP3 frames of 1152.
    EXPECT_NEAR(clip->length(), 21.0f, 0.1f) << "an encoder may pad a frame or two";
}

// A mono 16-bit WAV whose header states `rate` and holds `frames` frames of a low hum.
void WriteWavClaiming(const fs::path& path, std::uint32_t rate, std::uint32_t frames) {
    // A sawtooth rising from 0 to 6300 every 64 samples. Rate and frame count are independent
    // arguments, so a small file can claim an absurd rate.
    game::testing::WriteMonoWav(path, rate, frames, [](std::uint32_t i) { return i % 64 * 100; });
}

TEST_F(AudioFileLoaderTest, ATrackOfTheWrongLengthOrRateIsRefusedSayingWhy) {
    WriteWavClaiming(dir / "one-second.wav", 44100, 44100);
    WriteWavClaiming(dir / "giga-rate.wav", 1000000000, 2000000);  // 4 MB that would last 2 ms
    WriteWavClaiming(dir / "one-hertz.wav", 1, 100);               // 200 bytes that would last 100 s
    // Exactly 20 s, which has to load: the minimum itself is accepted.
    WriteWavClaiming(dir / "twenty.wav", 8000, 8000 * 20);
    ASSERT_TRUE(Write(dir / "whole.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 22050, 22050 * 25));
    {
        // The first half of a 25-second file: the header still promises 25 s.
        std::ifstream in(dir / "whole.flac", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A steady sine compresses about evenly over time, so half the bytes hold about 12.5 s;
        // the expected message fixes only the leading 12.
        std::ofstream(dir / "halved.flac", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    const struct {
        const char* file;
        const char* says;  // null: it loads
    } cases[] = {
        {"one-second.wav", "' lasts 1.0 s; a track must last at least 20.0 s"},
        {"giga-rate.wav", "' claims a sample rate of 1000000000 Hz (music has 8000 to 384000)"},
        {"one-hertz.wav", "' claims a sample rate of 1 Hz"},
        {"halved.flac", "' is damaged after 12."},
        {"twenty.wav", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        auto clip = AudioFileLoader::Load(dir / c.file, error);
        if (!c.says) {
            ASSERT_NE(clip, nullptr) << error;
            EXPECT_NEAR(clip->length(), 20.0f, 1e-4f);
            continue;
        }
        EXPECT_EQ(clip, nullptr);
        EXPECT_NE(error.find("'" + (dir / c.file).string() + c.says), std::string::npos) << error;
    }
}

TEST_F(AudioFileLoaderTest, AnMp3ThatDoesNotDecodeSaysWhatIsWrongWithIt) {
    if (!AudioFileLoader::ReadsMp3()) GTEST_SKIP() << "this libsndfile reads no MP3";
    std::ofstream(dir / "empty.mp3", std::ios::binary);
    std::ofstream(dir / "text.mp3", std::ios::binary) << "these are the lyrics, not the song\n";
    {
        // An ID3v2.3 tag of 100 bytes and nothing after it.
        std::ofstream f(dir / "tag-only.mp3", std::ios::binary);
        // The four size bytes contain zeros, hence the explicit length of 4. ID3 sizes use 7 bits
        // per byte, and 0x64 is 100 in either reading.
        f << "ID3" << '\x03' << '\0' << '\0' << std::string("\0\0\0\x64", 4) << std::string(100, '\0');
    }
    {
        std::ofstream f(dir / "noise.mp3", std::ios::binary);
        std::uint32_t x = 12345;
        // A linear congruential generator with a fixed seed writes the same noise on each run.
        // Unsigned overflow wraps by definition, and the top byte is used because the low bits
        // repeat soonest.
        for (int i = 0; i < 20000; ++i) f.put(static_cast<char>((x = x * 1664525u + 1013904223u) >> 24));
    }
    const bool wroteMp3 = Write(dir / "good.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2, 44100, 44100 * 22);
    if (wroteMp3) {
        std::ifstream in(dir / "good.mp3", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(dir / "short.mp3", std::ios::binary) << bytes.substr(0, bytes.size() / 4);
        // Junk from a third of the way in: the decoder cannot find its way back.
        for (std::size_t i = bytes.size() / 3; i < bytes.size(); ++i) bytes[i] = '\x55';
        std::ofstream(dir / "junk.mp3", std::ios::binary) << bytes;
    }
    struct Case {
        const char* file;
        const char* says;
    };
    std::vector<Case> cases = {
        {"empty.mp3", "cannot be decoded: the file is empty"},
        {"text.mp3", "cannot be decoded: no MP3 audio frames in its first 64 KiB (not an MP3 file?)"},
        {"tag-only.mp3", "cannot be decoded: it holds an ID3 tag and no audio"},
        {"noise.mp3", "cannot be decoded: no MP3 audio frames"},
    };
    if (wroteMp3) {
        // A quarter of 22 s is 5.5 s and a third is 7.33 s, so with the bytes spread about evenly
        // the reported times begin with 5. and 7.
        cases.push_back({"short.mp3", "is cut short: 5."});
        cases.push_back({"junk.mp3", "has MP3 data that stops decoding after 7."});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        EXPECT_EQ(AudioFileLoader::Load(dir / c.file, error), nullptr);
        EXPECT_NE(error.find((dir / c.file).string() + "' " + c.says), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace platform
