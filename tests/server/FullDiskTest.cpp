#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>

#include "server/ChildServer.h"
#include "server/ServerTesting.h"

namespace server::testing {
namespace {

// Small enough to fill after some dozens of posts, large enough for the schema and a first write.
constexpr rlim_t kFileSizeLimit = 1024 * 1024;
constexpr int kPlayers = 3;
constexpr int kMostPosts = 20'000;

std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW)
                result += reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        sqlite3_finalize(statement);
    }
    if (result.empty()) result = std::string("cannot check: ") + sqlite3_errmsg(db);
    sqlite3_close(db);
    return result;
}

struct Post {
    int player;
    int level;
    int score;
};

Post NthPost(int i) { return {i % kPlayers, 1 + (i / kPlayers) % 30, 1 + i}; }

TEST(FullDisk, PostsFailWith507AndNothingAcknowledgedIsLost) {
    TempFolder folder(false);
    const std::string database = folder.File("records.sqlite");
    const std::vector<std::string> arguments = {"--port",       "0", "--database",       database, "--quiet",
                                                "--rate-limit", "0", "--register-limit", "0"};
    std::vector<std::string> secrets;
    std::vector<Post> acked;
    std::vector<Post> refused;
    {
        ChildServer child({arguments, folder.File("server.log"), kFileSizeLimit});
        const int port = child.WaitUntilListening();
        ASSERT_NE(port, 0) << child.ErrorLog();
        auto client = ClientOf(port);
        for (int p = 0; p < kPlayers; ++p) {
            secrets.push_back(Register(client, "full disk " + std::to_string(p)));
            ASSERT_FALSE(secrets.back().empty());
        }
        int i = 0;
        for (; i < kMostPosts && refused.empty(); ++i) {
            const Post post = NthPost(i);
            const Answer answer = Call(client, "POST", "/v1/tables/" + Table(post.level) + "/scores",
                                       ScoreBody(post.score), secrets[static_cast<std::size_t>(post.player)]);
            if (answer.status == 200) {
                ASSERT_EQ(answer.json.value("best", -1), post.score);
                acked.push_back(post);
                continue;
            }
            ASSERT_EQ(answer.status, 507) << "post " << i << ": " << answer.body << "\n" << child.ErrorLog();
            EXPECT_EQ(answer.json, (nlohmann::json{{"error", "storage full"}}));
            refused.push_back(post);
        }
        ASSERT_FALSE(refused.empty()) << "the disk never filled";
        // Still full: later posts are refused the same way, and reads and health go on.
        for (int k = 0; k < 3; ++k, ++i) {
            const Post post = NthPost(i);
            const Answer answer = Call(client, "POST", "/v1/tables/" + Table(post.level) + "/scores",
                                       ScoreBody(post.score), secrets[static_cast<std::size_t>(post.player)]);
            EXPECT_EQ(answer.status, 507) << answer.body;
            if (answer.status == 507) refused.push_back(post);
        }
        EXPECT_EQ(Call(client, "POST", "/v1/players", R"({"name": "one too many"})").status, 507);
        EXPECT_TRUE(Healthy(port));
        const Answer board = Call(client, "GET", "/v1/tables/" + Table(acked.front().level) + "?count=50");
        EXPECT_EQ(board.status, 200) << board.body;
        EXPECT_FALSE(board.json["results"].empty());
        std::printf("full disk: %zu posts acknowledged, then %zu refused with 507\n", acked.size(), refused.size());
        EXPECT_EQ(child.Terminate(), 0) << child.ErrorLog();
    }
    EXPECT_EQ(IntegrityCheck(database), "ok");

    ChildServer child({arguments, folder.File("server.log")});
    const int port = child.WaitUntilListening();
    ASSERT_NE(port, 0) << child.ErrorLog();
    auto client = ClientOf(port);
    std::map<std::pair<int, std::string>, int> best;
    for (int level = 1; level <= 30; ++level) {
        const Answer board = Call(client, "GET", "/v1/tables/" + Table(level) + "?count=50");
        ASSERT_EQ(board.status, 200);
        for (const auto& entry : board.json["results"]) best[{level, entry["name"]}] = entry["score"];
    }
    const auto bestOf = [&](const Post& post) {
        const auto found = best.find({post.level, "full disk " + std::to_string(post.player)});
        return found == best.end() ? -1 : found->second;
    };
    int found = 0;
    for (const Post& post : acked) found += bestOf(post) >= post.score ? 1 : 0;
    EXPECT_EQ(found, static_cast<int>(acked.size()));
    // Scores rise with every post, so a refused post that had been written would show as a best.
    for (const Post& post : refused) EXPECT_LT(bestOf(post), post.score) << "level " << post.level;
    // With room again the server writes as before.
    const Post next = NthPost(kMostPosts);
    EXPECT_EQ(Call(client, "POST", "/v1/tables/" + Table(next.level) + "/scores", ScoreBody(next.score),
                   secrets[static_cast<std::size_t>(next.player)])
                  .status,
              200);
    EXPECT_EQ(child.Terminate(), 0);
}

}  // namespace
}  // namespace server::testing
