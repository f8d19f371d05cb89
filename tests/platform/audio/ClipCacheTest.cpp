/*
 * Checks a disk cache of audio samples by writing real files under a temporary folder, damaging or
 * ageing them, and reading them back. The usual path is: build a key from a clip, store the clip
 * under that key, change the disk or the key, then expect either the same sample bits or a null
 * miss. The fixture gives a test its own folder and a cleared, silenced log, because the log is
 * shared by the process and one test counts its messages. The last test needs no files and checks
 * how environment variables choose the default folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipCache.h"
#include "platform/core/Log.h"
#include "support/ScopedEnv.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using game::testing::ScopedEnv;

// Compares raw bytes, so 0.0 and -0.0 count as different, which == on floats would let pass. The
// size check comes first so that memcmp cannot read beyond the shorter vector.
bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Takes the format fields from the clip itself, so the key fits that clip exactly. The braces fill
// Key by position: name, fingerprint, channels, sample rate, frames. Passing a different clip than
// the one stored is how a test makes a mismatch.
ClipCache::Key KeyOf(const AudioClip& clip, const std::string& name, std::uint64_t fingerprint = 7) {
    return {name, fingerprint, clip.channels(), clip.frequency(), clip.frames()};
}

// A folder of each test's own, empty at the start; clips short enough to write by the dozen.
class ClipCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The counter separates the tests of one process and the process id separates runs going
        // on at the same time. Process 1234 uses vrrunner-clip-cache-1234-0 first, then
        // ...-1234-1.
        static std::atomic<int> counter{0};
        folder = fs::path(::testing::TempDir()) /
                 ("vrrunner-clip-cache-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Clears what an earlier process with the same id may have left. The folder is not created
        // again here, so a first Store has to make it, and a test that writes its own files
        // beforehand must create it.
        fs::remove_all(folder);
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override {
        Log::SetEcho(true);
        fs::remove_all(folder);
    }
    fs::path File(const std::string& name) const { return folder / (name + ".clip"); }
    // Directory iteration has no defined order, so the names are sorted before they are compared
    // with a literal list. The iterator throws if the folder does not exist.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder;
    std::shared_ptr<AudioClip> tone = AudioClip::TestTone(0.25f, 440, 8000);
};

TEST_F(ClipCacheTest, AStoredClipComesBackWithTheSameBitsAndNoTemporaryIsLeft) {
    const ClipCache cache(folder);
    const auto key = KeyOf(*tone, "tone");
    EXPECT_EQ(cache.Load(key, "tone"), nullptr);  // nothing kept yet: a miss, not a complaint
    EXPECT_TRUE(Log::Recent().empty());
    ASSERT_TRUE(cache.Store(key, *tone));
    EXPECT_EQ(Names(), std::vector<std::string>{"tone.clip"});
    EXPECT_EQ(fs::file_size(File("tone")), ClipCache::kHeaderBytes + tone->samples().size() * sizeof(float));
    // A second cache object reads the folder, so the samples have to come from disk and not from
    // anything the first object holds. The clip's name comes from the argument, not from the key:
    // stored as "tone", returned as "la tone".
    const auto back = ClipCache(folder).Load(key, "la tone");
    ASSERT_TRUE(back);
    EXPECT_TRUE(SameBits(back->samples(), tone->samples()));
    EXPECT_EQ(back->name(), "la tone");
    EXPECT_EQ(back->channels(), tone->channels());
    EXPECT_EQ(back->frequency(), tone->frequency());
}

TEST_F(ClipCacheTest, AnythingButTheIntactFileOfTheKeyIsAMissAndTheNextStoreReplacesIt) {
    const auto key = KeyOf(*tone, "tone");
    const std::uintmax_t size = ClipCache::kHeaderBytes + tone->samples().size() * sizeof(float);
    // Toggles a single bit and leaves the file length alone, so a size check cannot notice it:
    // 0x41 becomes 0x51.
    const auto flipByte = [](const fs::path& file, std::streamoff at) {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(at);
        const char c = static_cast<char>(f.get() ^ 0x10);
        // The read moved the position on by one, so this returns to the same byte. A file stream
        // also needs a seek between reading and writing.
        f.seekp(at);
        f.put(c);
    };
    const struct {
        const char* what;
        std::function<void(const fs::path&)> damage;
    } cases[] = {
        {"cut short", [&](const fs::path& f) { fs::resize_file(f, size - 3); }},
        {"empty", [&](const fs::path& f) { fs::resize_file(f, 0); }},
        {"longer", [&](const fs::path& f) { std::ofstream(f, std::ios::app | std::ios::binary) << "tail"; }},
        {"one bit of a sample", [&](const fs::path& f) { flipByte(f, ClipCache::kHeaderBytes + 101); }},
        {"one bit of the header", [&](const fs::path& f) { flipByte(f, 2); }},
        {"the header's frame count", [&](const fs::path& f) { flipByte(f, 32); }},
        {"a link to a good copy",
         [&](const fs::path& f) {
             // The link leads to an intact file with the right content, so the miss can come only
             // from its being a link.
             fs::rename(f, f.string() + ".copy");
             fs::create_symlink(f.string() + ".copy", f);
         }},
        {"a FIFO, which must not block the read",
         [&](const fs::path& f) {
             // Opening a FIFO for reading normally waits for a writer, and none exists here, so a
             // plain open would hang the test instead of failing it. The ASSERT below leaves just
             // this lambda; the test body would carry on.
             fs::remove(f);
             ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each kind of damage from nothing, so that leftovers such as the ".copy" file do
        // not reach the next case.
        fs::remove_all(folder);
        const ClipCache cache(folder);
        ASSERT_TRUE(cache.Store(key, *tone));
        c.damage(File("tone"));
        EXPECT_EQ(cache.Load(key, "tone"), nullptr);
        // Storing again has to work over whatever the damage left at that path, the link and the
        // FIFO included, and the result must load.
        ASSERT_TRUE(cache.Store(key, *tone));
        const auto back = cache.Load(key, "tone");
        ASSERT_TRUE(back);
        EXPECT_TRUE(SameBits(back->samples(), tone->samples()));
    }
}

TEST_F(ClipCacheTest, AFileOfAnotherKeyOrWithSamplesOutOfRangeIsAMiss) {
    const ClipCache cache(folder);
    const auto key = KeyOf(*tone, "tone");
    ASSERT_TRUE(cache.Store(key, *tone));
    // Each variant starts again from the good key and changes one field, so a miss can be put down
    // to that field. The name stays the same, so the lookup still meets the file stored above.
    auto other = key;
    other.fingerprint = 8;
    EXPECT_EQ(cache.Load(other, "tone"), nullptr);
    other = key;
    other.sampleRate = 16000;
    EXPECT_EQ(cache.Load(other, "tone"), nullptr);
    other = key;
    other.frames -= 1;
    EXPECT_EQ(cache.Load(other, "tone"), nullptr);

    // Store accepts these samples and Load turns them down. 1.5 is finite, so a test for NaN and
    // infinity alone would let it through.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1.5f}) {
        SCOPED_TRACE(bad);
        std::vector<float> samples = tone->samples();
        samples[samples.size() / 2] = bad;
        const AudioClip broken("broken", 1, 8000, samples);
        // Uses a name of its own, so the good "tone" file is still there for the last check.
        ASSERT_TRUE(cache.Store(KeyOf(broken, "broken"), broken));
        EXPECT_EQ(cache.Load(KeyOf(broken, "broken"), "broken"), nullptr);
    }
    // A clip that does not fit its key is never written.
    EXPECT_FALSE(cache.Store(KeyOf(*AudioClip::TestTone(0.5f, 440, 8000), "tone"), *tone));
    // The refused store had a key made from half a second of sound and a clip of a quarter second.
    // It must also leave the earlier good file readable.
    EXPECT_TRUE(cache.Load(key, "tone"));
}

TEST_F(ClipCacheTest, AFolderThatCannotBeMadeOrWrittenKeepsNothingAndSaysSoOnce) {
    fs::create_directories(folder);
    std::ofstream(folder / "a-file") << "not a folder";
    // A regular file in the middle of the path stops the folder from being made even for root,
    // whom permission bits would not hold back.
    const ClipCache blocked(folder / "a-file" / "cache");
    const auto key = KeyOf(*tone, "tone");
    EXPECT_FALSE(blocked.Store(key, *tone));
    EXPECT_FALSE(blocked.Store(key, *tone));
    EXPECT_EQ(blocked.Load(key, "tone"), nullptr);
    // Two failed stores and one failed load give a single message, so a broken folder does not
    // flood the log.
    EXPECT_EQ(Log::Recent().size(), 1u);
    EXPECT_TRUE(Log::Contains("clip cache"));

    // A folder named like the file: the store fails cleanly, the folder stays.
    fs::create_directories(File("tone"));
    EXPECT_FALSE(ClipCache(folder).Store(key, *tone));
    EXPECT_EQ(ClipCache(folder).Load(key, "tone"), nullptr);
    EXPECT_TRUE(fs::is_directory(File("tone")));

    // An empty path gives a cache that keeps nothing: stores report false and loads miss.
    const ClipCache none{fs::path()};
    EXPECT_FALSE(none.Store(key, *tone));
    EXPECT_EQ(none.Load(key, "tone"), nullptr);
    // A name that would climb out of the folder throws even though this cache has no folder, so
    // the name is checked regardless of whether there is anywhere to look.
    EXPECT_THROW(none.Load(KeyOf(*tone, "../tone"), "tone"), std::invalid_argument);
}

TEST_F(ClipCacheTest, BeyondItsBudgetTheLeastRecentlyUsedFilesGo) {
    const std::uintmax_t size = ClipCache::kHeaderBytes + tone->samples().size() * sizeof(float);
    // Room for two and a half files: two fit, and the third pushes the total to three and forces
    // one out.
    const ClipCache cache(folder, 2 * size + size / 2);
    ASSERT_TRUE(cache.Store(KeyOf(*tone, "a"), *tone));
    ASSERT_TRUE(cache.Store(KeyOf(*tone, "b"), *tone));
    const auto now = fs::file_time_type::clock::now();
    // Files written moments apart could carry equal times, so the ages are set by hand: a is the
    // oldest clip, then b.
    fs::last_write_time(File("a"), now - std::chrono::hours(2));
    fs::last_write_time(File("b"), now - std::chrono::hours(1));
    std::ofstream(folder / "notes.txt") << "someone else's";
    std::ofstream(folder / "c.clip.tmp-1-0") << "left by a run killed while writing";
    // Age is what tells the two temporaries apart: the one three hours old goes, the one just
    // written stays.
    fs::last_write_time(folder / "c.clip.tmp-1-0", now - std::chrono::hours(3));
    std::ofstream(folder / "d.clip.tmp-1-1") << "being written right now";

    ASSERT_TRUE(cache.Load(KeyOf(*tone, "a"), "a"));  // now the most recently used
    // By the stamps set above a would be the one to go. The load has to count as use, so b is
    // dropped instead. The text file is not the cache's own and stays.
    ASSERT_TRUE(cache.Store(KeyOf(*tone, "c"), *tone));
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.clip", "c.clip", "d.clip.tmp-1-1", "notes.txt"}));
}

TEST(ClipCacheFolder, FollowsItsOwnVariableThenTheXdgCacheDirectory) {
    // The cache's own variable is used as it stands, while the other two get a subfolder added. A
    // relative or empty value counts as unset and the next variable is tried; with none left the
    // result is an empty path.
    const struct {
        const char* own;
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/tmp/tests", "/cache", "/home/ana", "/tmp/tests"},
        {nullptr, "/cache", "/home/ana", "/cache/vrrunner"},
        {"relative", "/cache", "/home/ana", "/cache/vrrunner"},
        {"", "relative/cache", "/home/ana", "/home/ana/.cache/vrrunner"},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "VRRUNNER_CACHE_DIR=" << (c.own ? c.own : "(unset)")
                                          << " XDG_CACHE_HOME=" << (c.xdg ? c.xdg : "(unset)")
                                          << " HOME=" << (c.home ? c.home : "(unset)"));
        // These are named locals so that they last until the end of the iteration; unnamed
        // temporaries would be gone before DefaultFolder reads the environment.
        const ScopedEnv own("VRRUNNER_CACHE_DIR", c.own);
        const ScopedEnv xdg("XDG_CACHE_HOME", c.xdg);
        const ScopedEnv home("HOME", c.home);
        EXPECT_EQ(ClipCache::DefaultFolder(), fs::path(c.expected));
    }
}

}  // namespace
}  // namespace platform
