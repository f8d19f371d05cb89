#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "records/Outbox.h"

namespace {

namespace fs = std::filesystem;
using records::Outbox;

fs::path FreshFile(const std::string& name) {
    static int counter = 0;
    const fs::path dir = fs::path(::testing::TempDir()) / "vrrunner-outbox" /
                         (std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir / name;
}

const std::string kA = "http://a:1", kB = "http://b:2", kT = "2Leaderboard_Level_4";

TEST(Outbox, OnePostWaitsPerTableKeepingTheHigherScoreAndSurvivesAReopen) {
    const fs::path file = FreshFile("outbox.sqlite");
    {
        auto opened = Outbox::Open(file);
        ASSERT_TRUE(opened) << opened.message;
        Outbox& box = **opened.value;
        const auto first = box.Add(kA, Outbox::Kind::score, kT, 300);
        ASSERT_TRUE(first);
        EXPECT_EQ(box.Add(kA, Outbox::Kind::score, kT, 200).value->score, 300);
        EXPECT_EQ(box.Add(kA, Outbox::Kind::score, kT, 450).value->id, first.value->id);
        ASSERT_TRUE(box.Add(kA, Outbox::Kind::achievement, "Level 4", 0));
        ASSERT_TRUE(box.Add(kB, Outbox::Kind::score, kT, 10));
        EXPECT_EQ(*box.Count(kA).value, 2);
        EXPECT_EQ(*box.Waiting(kA, kT).value, 450);
        EXPECT_FALSE(*box.Waiting(kA, "2Leaderboard_Level_5").value);
    }
    auto opened = Outbox::Open(file);
    ASSERT_TRUE(opened) << opened.message;
    Outbox& box = **opened.value;
    const auto waiting = box.Pending(kA, 10);
    ASSERT_TRUE(waiting);
    ASSERT_EQ(waiting.value->size(), 2u);
    const Outbox::Post score = (*waiting.value)[0];
    EXPECT_EQ(score.kind, Outbox::Kind::score);
    EXPECT_EQ(score.score, 450);
    EXPECT_EQ((*waiting.value)[1].kind, Outbox::Kind::achievement);
    EXPECT_EQ((*waiting.value)[1].name, "Level 4");

    // A higher score that joined while the older one was being sent stays to be sent in its turn.
    ASSERT_TRUE(box.Add(kA, Outbox::Kind::score, kT, 500));
    EXPECT_FALSE(*box.Remove(score).value);
    EXPECT_EQ(*box.Waiting(kA, kT).value, 500);
    EXPECT_TRUE(*box.Remove(box.Pending(kA, 1).value->front()).value);
    EXPECT_EQ(*box.Count(kA).value, 1);
    EXPECT_EQ(*box.Count(kB).value, 1);
}

TEST(Outbox, KeepsTheLastTableOfEachServerWithItsTime) {
    const fs::path file = FreshFile("outbox.sqlite");
    {
        auto box = Outbox::Open(file);
        ASSERT_TRUE(box);
        records::Listing listing{{{"Ana", 900, 1}, {"Bea", 800, 2}, {"Yo", 10, 40}}, true};
        ASSERT_TRUE((*box.value)->Keep(kA, kT, listing, 1700000000));
        ASSERT_TRUE((*box.value)->Keep(kA, kT, {{{"Ana", 950, 1}}, false}, 1700000100));
        ASSERT_TRUE((*box.value)->Keep(kB, kT, listing, 1700000200));
    }
    auto box = Outbox::Open(file);
    ASSERT_TRUE(box);
    auto a = (*box.value)->Kept(kA, kT);
    ASSERT_TRUE(a && *a.value);
    EXPECT_EQ((*a.value)->receivedAt, 1700000100);
    EXPECT_FALSE((*a.value)->listing.combined);
    ASSERT_EQ((*a.value)->listing.entries.size(), 1u);
    EXPECT_EQ((*a.value)->listing.entries[0].score, 950);
    auto b = (*box.value)->Kept(kB, kT);
    ASSERT_TRUE(b && *b.value);
    EXPECT_TRUE((*b.value)->listing.combined);
    EXPECT_EQ((*b.value)->listing.entries.size(), 3u);
    EXPECT_EQ((*b.value)->listing.entries[2].position, 40);
    EXPECT_FALSE(*(*box.value)->Kept(kA, "2Leaderboard_Level_9").value);
}

TEST(Outbox, AFileItCannotUseIsRefusedWithAReason) {
    const fs::path garbage = FreshFile("garbage.sqlite");
    std::ofstream(garbage, std::ios::binary) << std::string(4096, 'x');
    const fs::path newer = FreshFile("newer.sqlite");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(newer.c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "PRAGMA user_version = 9", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    const fs::path blocked = FreshFile("file");
    std::ofstream(blocked) << "x";
    const struct {
        fs::path file;
        const char* says;
    } cases[] = {
        {garbage, "file is not a database"},
        {newer, "made by a newer version of the game (schema 9)"},
        {blocked / "outbox.sqlite", "unable to open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        auto box = Outbox::Open(c.file);
        ASSERT_FALSE(box);
        EXPECT_NE(box.message.find(c.file.string()), std::string::npos) << box.message;
        EXPECT_NE(box.message.find(c.says), std::string::npos) << box.message;
    }
}

}  // namespace
