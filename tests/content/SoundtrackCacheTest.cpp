/*
 * Checks that the disk cache for music tracks gives back exactly what the synthesiser would make.
 * The tests fetch the menu track through caches on a private folder, with the file absent, planted
 * by hand or cut short, and compare samples bit by bit. The remaining tests cover the keys that
 * tie a file to its composition, and pin hashes of rendered audio to the cache version. A change
 * in synthesis therefore shows up here before stale files can be taken for current ones.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "content/Soundtrack.h"
#include "content/SoundtrackCache.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipCache.h"
#include "platform/core/Hash64.h"
#include "platform/core/Log.h"

using namespace game;
namespace fs = std::filesystem;

namespace {

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Covers the sample bytes alone; name, channels and sample rate do not affect it.
std::uint64_t HashOf(const platform::AudioClip& clip) {
    return platform::Hash64().AddBytes(clip.samples().data(), clip.samples().size() * sizeof(float)).value();
}

// Each test keeps its tracks in a folder of its own, empty at the start.
class SoundtrackCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        folder = fs::path(::testing::TempDir()) /
                 ("vrrunner-soundtrack-cache-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    // Rebuilds the path from the track's key, so it must follow the naming the cache uses on disk.
    fs::path File(int track) const { return folder / (SoundtrackCache::KeyOf(track).name + ".clip"); }

    fs::path folder;
};

TEST_F(SoundtrackCacheTest, AKeptTrackHasTheBitsOfAFreshRender) {
    const auto fresh = Soundtrack::RenderMenuLoop();
    const auto made = SoundtrackCache(folder).Get(Soundtrack::kMenuTrack);
    ASSERT_TRUE(fs::exists(File(Soundtrack::kMenuTrack)));
    // A second cache object on the same folder shares no members with the first, leaving the file
    // as the link between them.
    const auto kept = SoundtrackCache(folder).Get(Soundtrack::kMenuTrack);
    ASSERT_TRUE(made && kept);
    EXPECT_TRUE(SameBits(made->samples(), fresh->samples()));
    EXPECT_TRUE(SameBits(kept->samples(), fresh->samples()));
    EXPECT_EQ(kept->name(), fresh->name());
    EXPECT_EQ(kept->channels(), fresh->channels());
    EXPECT_EQ(kept->frequency(), fresh->frequency());
}

TEST_F(SoundtrackCacheTest, WhatAMatchingFileHoldsIsServedWithoutARender) {
    // Another clip of the same shape under the track's key: only a read can bring it back.
    const auto key = SoundtrackCache::KeyOf(Soundtrack::kMenuTrack);
    // One float per channel per frame, so that the planted clip has the shape the key announces.
    std::vector<float> ramp(key.frames * static_cast<std::uint64_t>(key.channels));
    // A sawtooth repeating every 1000 samples: sample 1234 holds 0.234.
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i % 1000) / 1000.0f;
    const platform::AudioClip planted("planted", key.channels, key.sampleRate, ramp);
    ASSERT_TRUE(platform::ClipCache(folder).Store(key, planted));
    const auto got = SoundtrackCache(folder).Get(Soundtrack::kMenuTrack);
    ASSERT_TRUE(got);
    EXPECT_TRUE(SameBits(got->samples(), ramp));
    // The file was stored from a clip called "planted", so the name served belongs to the track
    // and not to that clip.
    EXPECT_EQ(got->name(), "menu");
}

TEST_F(SoundtrackCacheTest, ADamagedFileIsIgnoredAndMadeAgain) {
    const SoundtrackCache cache(folder);
    const auto fresh = cache.Get(Soundtrack::kMenuTrack);
    // Taken while the file is whole, to be compared after the repair.
    const auto size = fs::file_size(File(Soundtrack::kMenuTrack));
    fs::resize_file(File(Soundtrack::kMenuTrack), size - 1000);
    // Empties the log so that the line found below can only stem from the second Get.
    platform::Log::Clear();
    const auto again = cache.Get(Soundtrack::kMenuTrack);
    ASSERT_TRUE(again);
    EXPECT_TRUE(SameBits(again->samples(), fresh->samples()));
    EXPECT_TRUE(platform::Log::Contains("ignoring")) << "one line says the file was not used";
    // Back at full size: the fresh render has replaced the shortened file.
    EXPECT_EQ(fs::file_size(File(Soundtrack::kMenuTrack)), size);
}

TEST_F(SoundtrackCacheTest, NoFolderMeansEveryTrackIsSynthesised) {
    // Braces matter: with parentheses this line would declare a function.
    const SoundtrackCache none{fs::path()};
    const auto clip = none.Get(Soundtrack::kMenuTrack);
    ASSERT_TRUE(clip);
    EXPECT_TRUE(SameBits(clip->samples(), Soundtrack::RenderMenuLoop()->samples()));
    // A track number past the last level throws, even with no folder to look in.
    EXPECT_THROW(none.Get(Soundtrack::kLevels + 1), std::out_of_range);
}

TEST(SoundtrackCacheKey, EveryTrackHasItsOwnFileAndFingerprint) {
    std::set<std::string> names;
    std::set<std::uint64_t> fingerprints;
    for (int track = Soundtrack::kMenuTrack; track <= Soundtrack::kLevels; ++track) {
        const auto key = SoundtrackCache::KeyOf(track);
        names.insert(key.name);
        fingerprints.insert(key.fingerprint);
        // The frame count in the key has to match the composition, or a correct render would not
        // fit its own key.
        EXPECT_EQ(key.frames, static_cast<std::uint64_t>(Soundtrack::TrackComposition(track).frames()));
        EXPECT_EQ(key.sampleRate, Soundtrack::kSampleRate);
    }
    // One menu track and 30 levels. Sets drop duplicates, so two tracks sharing a name or a
    // fingerprint would leave 30.
    EXPECT_EQ(names.size(), 31u);
    EXPECT_EQ(fingerprints.size(), 31u);
}

// Kept tracks are keyed by kVersion: a change to the synthesiser that alters a single sample of an unchanged
// composition must bump it and record the new hashes here, or players would go on hearing their old cached tracks.
TEST(SoundtrackCacheVersion, TheSynthesiserStillMakesTheBitsOfThisVersion) {
    // Raising the version stops the build here until this line and the hashes below are brought up
    // to date.
    static_assert(SoundtrackCache::kVersion == 1, "record the hashes of the new version below");
    EXPECT_EQ(HashOf(*Soundtrack::RenderMenuLoop()), 0xe426cc5c5f53edebu)
        << "the menu loop changed: bump SoundtrackCache::kVersion";
    // Six seconds from the one-minute mark stand for the level, which spares this test a
    // full-length render.
    EXPECT_EQ(HashOf(*Soundtrack::RenderLevelExcerpt(30, 60.0f, 6.0f)), 0x3774b53c6b409983u)
        << "level 30 changed: bump SoundtrackCache::kVersion";
}

}  // namespace
