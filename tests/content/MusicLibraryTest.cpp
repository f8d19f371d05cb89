/*
 * Checks that a music library makes its tracks in the background, keeps them on disk and serves
 * them again bit for bit. Each test builds a library from options that may name the fixture's own
 * folder, asks for a level or the menu loop, then compares the result with a direct render or
 * looks for files in that folder. Tracks are either prefetched and polled for, or fetched straight
 * away with a call that returns the clip.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "content/MusicLibrary.h"
#include "content/Soundtrack.h"
#include "content/SoundtrackCache.h"
#include "platform/audio/AudioClip.h"

using namespace game;
namespace fs = std::filesystem;

namespace {

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
    // Compares bytes, so 0.0 and -0.0 differ here although == would call them equal; the size test
    // comes first and keeps memcmp inside both buffers.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

class MusicLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        // The process id separates test processes running at once, the counter the tests within
        // one process.
        cache = fs::path(::testing::TempDir()) /
                ("vrrunner-music-library-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Only removes, never creates: a folder that exists later was made by the code under test.
        fs::remove_all(cache);
    }
    void TearDown() override { fs::remove_all(cache); }
    MusicLibrary::Options Options() const {
        MusicLibrary::Options o;
        o.cacheFolder = cache;
        return o;
    }
    // Polls as a frame loop would, for at most a minute of real time.
    static bool BecomesReady(MusicLibrary& library, int level) {
        for (int i = 0; i < 60000; ++i) {
            if (library.LevelReady(level)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    fs::path cache;
};

TEST_F(MusicLibraryTest, ASelectedLevelIsReadyWithoutAnyoneWaitingAndKeptForTheNextRun) {
    const auto fresh = Soundtrack::RenderLevel(4);
    {
        // The inner scope destroys this library before the file is looked for and a second library
        // opens the same folder.
        MusicLibrary library(Options());
        EXPECT_FALSE(library.LevelReady(4));
        library.Prefetch(4);
        ASSERT_TRUE(BecomesReady(library, 4));
        const auto made = library.Level(4);
        ASSERT_TRUE(made);
        EXPECT_TRUE(SameBits(made->samples(), fresh->samples()));
    }
    ASSERT_TRUE(fs::exists(cache / (SoundtrackCache::KeyOf(4).name + ".clip")));
    // The next run reads it back: the same bits as a fresh render.
    MusicLibrary next(Options());
    // No Prefetch here: Level alone has to deliver the track.
    const auto kept = next.Level(4);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(SameBits(kept->samples(), fresh->samples()));
    EXPECT_EQ(kept->length(), Soundtrack::LevelLengthSeconds(4));
}

TEST_F(MusicLibraryTest, WithoutACacheFolderTheMusicIsStillMade) {
    MusicLibrary::Options o;
    o.cacheFolder.clear();
    MusicLibrary library(o);
    const auto menu = library.MenuLoop();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->length(), Soundtrack::MenuLoopLengthSeconds());
    EXPECT_TRUE(library.MenuLoopIfReady());
    // The fixture's folder was never passed to this library, so it must still be absent.
    EXPECT_FALSE(fs::exists(cache));
}

TEST_F(MusicLibraryTest, StandInsAreReadyAtOnceAndLevelsOutsideTheGameHaveNoTrack) {
    MusicLibrary::Options o = Options();
    o.standIns = true;
    MusicLibrary library(o);
    EXPECT_TRUE(library.LevelReady(9));
    EXPECT_FLOAT_EQ(library.Level(9)->length(), Soundtrack::LevelLengthSeconds(9));
    // Level 0 counts as ready although its track is null, so a loop polling for it ends instead of
    // waiting forever.
    EXPECT_TRUE(library.LevelReady(0));
    EXPECT_EQ(library.Level(0), nullptr);
    EXPECT_EQ(library.Level(Soundtrack::kLevels + 1), nullptr);
    EXPECT_FALSE(fs::exists(cache));
}

}  // namespace
