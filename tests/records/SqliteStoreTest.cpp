#include "records/SqliteStore.h"
#include "records/Store.h"
#include "support/records/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using records::Player;
using records::StoreError;
using records::testing::TempFolder;

constexpr const char* kTable = "2Leaderboard_Level_4";

std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string answer;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_exec(
            db, "PRAGMA integrity_check",
            [](void* out, int, char** values, char**) {
                *static_cast<std::string*>(out) += values[0] ? values[0] : "";
                return 0;
            },
            &answer, nullptr);
    }
    sqlite3_close(db);
    return answer;
}

std::string PragmaOf(const std::string& path, const char* pragma) {
    sqlite3* db = nullptr;
    std::string answer;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(
        db, pragma,
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0] ? values[0] : "";
            return 0;
        },
        &answer, nullptr);
    sqlite3_close(db);
    return answer;
}

// What a forked child reports back through a pipe.
struct ChildReport {
    int written = 0;
    StoreError error = StoreError::none;
    char message[200] = {};
};

TEST(SqliteStore, AFullDiskAnswersFullAndKeepsWhatWasWritten) {
    TempFolder folder;
    const std::string path = folder / "records.db";
    {
        auto store = records::OpenStore(path);
        ASSERT_TRUE(store) << store.message;
        auto first = (*store.value)->AddPlayer("first", "hash:first");
        ASSERT_TRUE(first);
        ASSERT_TRUE((*store.value)->PostScore(kTable, *first.value, 500));
    }
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Files of this process may not grow past 256 KiB: the WAL fills up while players keep coming.
        ::close(report[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{256 * 1024, 256 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ChildReport r;
        auto store = records::OpenStore(path);
        if (store) {
            for (;; ++r.written) {
                const std::string name = "player " + std::to_string(r.written) + std::string(300, '.');
                auto added = (*store.value)->AddPlayer(name, "hash:" + std::to_string(r.written));
                if (!added) {
                    r.error = added.error;
                    std::strncpy(r.message, added.message.c_str(), sizeof r.message - 1);
                    break;
                }
            }
        } else {
            r.error = store.error;
            std::strncpy(r.message, store.message.c_str(), sizeof r.message - 1);
        }
        [[maybe_unused]] const auto sent = ::write(report[1], &r, sizeof r);
        ::_exit(0);  // no cleanup: the store is left as a crash would leave it
    }
    ::close(report[1]);
    ChildReport r;
    ASSERT_EQ(::read(report[0], &r, sizeof r), static_cast<ssize_t>(sizeof r));
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);

    EXPECT_EQ(r.error, StoreError::full) << r.message;
    EXPECT_NE(std::string(r.message).find("full"), std::string::npos) << r.message;
    EXPECT_GT(r.written, 5);
    EXPECT_EQ(IntegrityCheck(path), "ok");
    auto store = records::OpenStore(path);
    ASSERT_TRUE(store) << store.message;
    auto first = (*store.value)->FindPlayerByName("first");
    ASSERT_TRUE(first);
    EXPECT_EQ((*store.value)->PostScore(kTable, *first.value, 1).value.value_or(-1), 500);
    const std::string last = "player " + std::to_string(r.written - 1) + std::string(300, '.');
    const std::string refused = "player " + std::to_string(r.written) + std::string(300, '.');
    EXPECT_TRUE((*store.value)->FindPlayerByName(last));
    EXPECT_EQ((*store.value)->FindPlayerByName(refused).error, StoreError::notFound);
    EXPECT_TRUE((*store.value)->AddPlayer(refused, "hash:again"));
}

TEST(SqliteStore, AnsweredWritesSurviveAKilledProcess) {
    TempFolder folder;
    const std::string path = folder / "records.db";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        auto store = records::OpenStore(path);
        bool ok = false;
        if (store) {
            auto p = (*store.value)->AddPlayer("ana", "hash:ana");
            ok = p && (*store.value)->PostScore(kTable, *p.value, 900) && (*store.value)->Unlock(*p.value, "Level 4");
        }
        [[maybe_unused]] const auto sent = ::write(ready[1], ok ? "y" : "n", 1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_EQ(answer, 'y');

    auto store = records::OpenStore(path);
    ASSERT_TRUE(store) << store.message;
    auto ana = (*store.value)->FindPlayerBySecretHash("hash:ana");
    ASSERT_TRUE(ana) << ana.message;
    EXPECT_EQ((*store.value)->PostScore(kTable, *ana.value, 0).value.value_or(-1), 900);
    EXPECT_EQ((*store.value)->Achievements(*ana.value).value, std::vector<std::string>{"Level 4"});
    EXPECT_EQ(PragmaOf(path, "PRAGMA journal_mode"), "wal");
}

TEST(SqliteStore, OpeningMakesPrivateFoldersAndRefusesWhatIsNoDatabase) {
    TempFolder folder;
    const std::string nested = folder / "a/b/records.db";
    {
        auto store = records::OpenStore(nested);
        ASSERT_TRUE(store) << store.message;
    }
    for (const char* made : {"a", "a/b"}) {
        struct stat info {};
        ASSERT_EQ(::stat((folder / made).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0077, 0u) << made;
    }

    const std::string text = folder / "notes.txt";
    const std::string content(8192, 'z');
    std::ofstream(text) << content;
    auto refused = records::OpenStore(text);
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.message.find(text), std::string::npos) << refused.message;
    EXPECT_NE(refused.message.find("not a database"), std::string::npos) << refused.message;
    std::ifstream in(text);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), content);

    // A name that reads like an SQLite URI is still a plain file.
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    const bool uriOpened = static_cast<bool>(records::OpenStore("file:uri.db?mode=ro"));
    std::filesystem::current_path(cwd);
    EXPECT_TRUE(uriOpened);
    EXPECT_TRUE(std::filesystem::exists(folder / "file:uri.db?mode=ro"));

    auto blocked = records::OpenStore(text + "/inside/records.db");
    EXPECT_FALSE(blocked);
    EXPECT_EQ(blocked.error, StoreError::unavailable) << blocked.message;
}

}  // namespace
