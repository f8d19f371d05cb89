/*
 * Checks how a level number is matched to a music file by name, and where the music folder lies by
 * default. The lookup tests create small files or directories in a temporary folder, ask for a
 * level and compare the returned path. The last test sets environment variables and touches no
 * files.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/audio/UserMusicFolder.h"
#include "support/ScopedEnv.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class UserMusicFolderTest : public ::testing::Test {
protected:
    void TearDown() override { fs::remove_all(root_); }
    // Empties the folder on every call, so a table row cannot find a track left by the row before
    // it.
    fs::path FreshDir(const std::string& name) {
        fs::path dir = root_ / name;
        fs::remove_all(dir);
        fs::create_directories(dir);
        return dir;
    }

private:
    const fs::path root_ = fs::path(::testing::TempDir()) / ("vrrunner-music-" + std::to_string(::getpid()));
};

TEST_F(UserMusicFolderTest, ALevelTrackIsLevelDashTwoDigitsWithAKnownExtension) {
    const struct {
        const char* name;
        std::vector<const char*> files;
        int level;
        const char* found;  // null: none
    } cases[] = {
        {"two digits", {"level-01.ogg"}, 1, "level-01.ogg"},
        {"one digit is not the name", {"level-1.ogg"}, 1, nullptr},
        {"any case", {"LEVEL-02.FLAC"}, 2, "LEVEL-02.FLAC"},
        {"each known extension", {"level-03.wav", "level-04.mp3", "level-05.Ogg"}, 4, "level-04.mp3"},
        {"an unknown extension", {"level-06.aac", "level-06.ogg.txt"}, 6, nullptr},
        {"nothing between the number and the dot", {"level-07-remix.ogg", "level-07.ogg"}, 7, "level-07.ogg"},
        {"another level's track", {"level-08.ogg"}, 9, nullptr},
        {"the first by name of several", {"level-10.wav", "level-10.flac", "level-10.ogg"}, 10, "level-10.flac"},
        {"two-digit levels", {"level-30.ogg", "level-03.ogg"}, 30, "level-30.ogg"},
        {"no extension", {"level-11"}, 11, nullptr},
        {"level 0 does not exist", {"level-00.ogg"}, 0, nullptr},
        {"nor level 100", {"level-100.ogg"}, 100, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path dir = FreshDir("lookup");
        // The temporary stream closes at the end of the statement, so the file is on disk before
        // the lookup. Its content is a single letter and no sound, so a match rests on the name
        // alone.
        for (const char* f : c.files) std::ofstream(dir / f) << "x";
        auto found = UserMusicFolder::FindLevelTrack(dir, c.level);
        if (c.found) {
            ASSERT_TRUE(found.has_value());
            // The path keeps the spelling found on disk, such as LEVEL-02.FLAC. Of several matches
            // the first in name order wins: for level 10 the .wav is written first, yet .flac is
            // returned.
            EXPECT_EQ(*found, dir / c.found);
        } else {
            // The streamed value is evaluated only when the check fails, which is when found holds
            // a path, so an empty optional is not dereferenced.
            EXPECT_FALSE(found.has_value()) << *found;
        }
    }
}

TEST_F(UserMusicFolderTest, AFolderThatIsMissingOrADirectoryNamedLikeATrackFindsNothing) {
    fs::path dir = FreshDir("odd");
    // The name fits level 1 exactly, so only a check for the entry's type can turn it down.
    fs::create_directories(dir / "level-01.ogg");
    EXPECT_FALSE(UserMusicFolder::FindLevelTrack(dir, 1).has_value());
    EXPECT_FALSE(UserMusicFolder::FindLevelTrack(dir / "missing", 1).has_value());
    EXPECT_FALSE(UserMusicFolder::FindLevelTrack({}, 1).has_value());
}

using game::testing::ScopedEnv;

TEST_F(UserMusicFolderTest, TheDefaultFolderFollowsTheXdgDataDirectory) {
    // A relative or empty XDG value is passed over for the path under HOME. With neither variable
    // set the result is an empty path, for which the lookup above finds nothing.
    const struct {
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/data", "/home/ana", "/data/vrrunner/music"},
        {nullptr, "/home/ana", "/home/ana/.local/share/vrrunner/music"},
        {"", "/home/ana", "/home/ana/.local/share/vrrunner/music"},
        {"relative/data", "/home/ana", "/home/ana/.local/share/vrrunner/music"},
        {nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)")
                                          << " HOME=" << (c.home ? c.home : "(unset)"));
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(UserMusicFolder::Default(), fs::path(c.expected));
    }
}

}  // namespace
}  // namespace platform
