/*
 * Checks that a score answered with 200 is still stored after the server process is killed in the
 * middle of heavy posting. Each round starts a server, posts from one thread per player, kills it,
 * then starts another on the same database and compares its boards with what the threads saw
 * acknowledged. Kill waits for the process to end, so the next server never overlaps with the
 * last.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <random>
#include <thread>

#include "server/ChildServer.h"
#include "server/ServerTesting.h"

namespace server::testing {
namespace {

constexpr int kPlayers = 6;  // one client thread each
constexpr int kRounds = 3;
// Bounds a thread if the kill never comes; six threads can make 30000 posts, far above the largest
// kill count of 449.
constexpr int kMostPostsPerThread = 5000;

std::string PlayerName(int player) { return "crash test " + std::to_string(player); }

// Port 0 leaves the choice to the system, and the callers read the real port from the listening
// line. Every server of a run appends to the same log.
ChildServer::Launch ServerOn(const std::string& database, const TempFolder& folder) {
    return {{"--port", "0", "--database", database, "--quiet", "--rate-limit", "0", "--register-limit", "0",
             "--threads", "16"},
            folder.File("server.log")};
}

struct Acked {
    int level;
    int score;
};

// Posts from every player at once until the server goes; answers each player's posts that were answered 200.
std::vector<std::vector<Acked>> PostUntilKilled(ChildServer& child, int port, const std::vector<std::string>& secrets,
                                                int round, int killAfter) {
    std::vector<std::vector<Acked>> acked(secrets.size());
    std::atomic<int> total{0};
    std::atomic<int> unexpected{0};
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < secrets.size(); ++t) {
        threads.emplace_back([&, t] {
            auto client = ClientOf(port);
            client.set_keep_alive(true);
            for (int i = 0; i < kMostPostsPerThread; ++i) {
                // Scores rise with every post, so each post is a new best that must be written.
                const int level = 1 + (i * 7 + static_cast<int>(t) * 3) % 30;
                // A thread gains 10 per post and stays below 50000 within a round, so the next
                // round's step of 100000 starts higher. Round 1, post 2, player 3 gives 100023.
                const int score = round * 100'000 + i * 10 + static_cast<int>(t);
                const Answer answer =
                    Call(client, "POST", "/v1/tables/" + Table(level) + "/scores", ScoreBody(score), secrets[t]);
                // No answer is the normal end once the server is gone. That last post may or may
                // not be stored, so it is not recorded.
                if (answer.status == -1) return;
                if (answer.status != 200 || answer.json.value("best", -1) < score) {
                    ++unexpected;
                    return;
                }
                // Each thread writes only its own list, and the outer vector is sized beforehand,
                // so no lock is needed.
                acked[t].push_back({level, score});
                ++total;
            }
        });
    }
    // Killed at a count of acknowledged posts drawn from the seed, with posts of every thread in flight.
    for (int waited = 0; waited < 60'000 && total.load() < killAfter; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Killing comes before joining, because the lost connection is what ends the threads.
    child.Kill();
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(unexpected.load(), 0);
    return acked;
}

void SurvivesKillNine(const std::string& database) {
    TempFolder folder;
    std::vector<std::string> secrets;
    {
        ChildServer child(ServerOn(database, folder));
        const int port = child.WaitUntilListening();
        ASSERT_NE(port, 0) << child.ErrorLog();
        auto client = ClientOf(port);
        for (int p = 0; p < kPlayers; ++p) {
            secrets.push_back(Register(client, PlayerName(p)));
            ASSERT_FALSE(secrets.back().empty());
        }
        child.Kill();
    }
    std::mt19937 random(7);
    for (int round = 0; round < kRounds; ++round) {
        // The fixed seed repeats the same counts on every run, each from 50 to 449.
        const int killAfter = 50 + static_cast<int>(random() % 400);
        std::vector<std::vector<Acked>> acked;
        {
            ChildServer child(ServerOn(database, folder));
            const int port = child.WaitUntilListening();
            ASSERT_NE(port, 0) << child.ErrorLog();
            acked = PostUntilKilled(child, port, secrets, round, killAfter);
        }
        ChildServer child(ServerOn(database, folder));
        const int port = child.WaitUntilListening();
        ASSERT_NE(port, 0) << child.ErrorLog();
        auto client = ClientOf(port);
        std::map<int, std::map<std::string, int>> boards;  // level -> name -> best
        for (int level = 1; level <= 30; ++level) {
            const Answer board = Call(client, "GET", "/v1/tables/" + Table(level) + "?count=50");
            ASSERT_EQ(board.status, 200) << board.body;
            for (const auto& entry : board.json["results"]) boards[level][entry["name"]] = entry["score"];
        }
        int total = 0;
        int found = 0;
        for (int p = 0; p < kPlayers; ++p) {
            for (const Acked& post : acked[static_cast<std::size_t>(p)]) {
                ++total;
                const auto& board = boards[post.level];
                const auto entry = board.find(PlayerName(p));
                // The stored best may be higher than this post, since a later one can have
                // replaced it, even one whose answer was lost. Only a lower or missing entry means
                // loss.
                if (entry != board.end() && entry->second >= post.score) ++found;
            }
        }
        std::printf("round %d: killed after %d acknowledged posts; acked %d, found %d\n", round, killAfter, total,
                    found);
        // Fails if the wait ran out before enough posts were acknowledged, so a round with little
        // load cannot pass unnoticed.
        EXPECT_GE(total, killAfter);
        EXPECT_EQ(found, total);
        child.Kill();
    }
}

TEST(CrashRecovery, EveryAcknowledgedPostSurvivesKillNineOnSqlite) {
    TempFolder folder(false);
    SurvivesKillNine(folder.File("records.sqlite"));
}

TEST(CrashRecovery, EveryAcknowledgedPostSurvivesKillNineOnPostgres) {
    VR_SHARED_POSTGRES_OR_SKIP(cluster);
    SurvivesKillNine(cluster->CreateDatabase());
}

}  // namespace
}  // namespace server::testing
