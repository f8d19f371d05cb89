#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "server/Secrets.h"
#include "server/ServerTesting.h"

namespace server::testing {
namespace {

using nlohmann::json;

// The API over real HTTP, on each storage.
class RecordsHttp : public ::testing::TestWithParam<Storage> {
protected:
    void SetUp() override {
        std::string database = folder_.File("records.sqlite");
        if (GetParam() == Storage::postgres) {
            VR_SHARED_POSTGRES_OR_SKIP(cluster);
            database = cluster->CreateDatabase();
        }
        server_.emplace(database);
    }

    int Best(const std::string& name, const std::string& table) {
        auto client = server_->Client();
        const Answer board = Call(client, "GET", "/v1/tables/" + table + "?count=50");
        EXPECT_EQ(board.status, 200) << board.body;
        for (const auto& entry : board.json["results"])
            if (entry["name"] == name) return entry["score"].get<int>();
        return -1;
    }

    TempFolder folder_;
    std::optional<InProcessServer> server_;
};

TEST_P(RecordsHttp, RegistersOnceAndPostsAsItself) {
    auto client = server_->Client();
    const Answer health = Call(client, "GET", "/v1/health");
    ASSERT_EQ(health.status, 200) << health.body;
    EXPECT_EQ(health.json["ok"], true);
    EXPECT_GE(health.json["schema"].get<int>(), 1);

    const Answer registered = Call(client, "POST", "/v1/players", R"({"name": "Jos\u00e9 \ud83c\udfae"})");
    ASSERT_EQ(registered.status, 201) << registered.body;
    EXPECT_EQ(registered.json["name"], "Jos\xC3\xA9 \xF0\x9F\x8E\xAE");
    const std::string secret = registered.json["secret"];
    EXPECT_TRUE(LooksLikeSecret(secret)) << secret;
    const Answer taken = Call(client, "POST", "/v1/players", R"({"name": "Jos\u00e9 \ud83c\udfae"})");
    EXPECT_EQ(taken.status, 409);
    EXPECT_EQ(taken.Error(), "the name is taken");
    EXPECT_EQ(taken.body.find(secret), std::string::npos);

    const std::string table = Table(7);
    struct Post {
        int score;
        int best;
    } posts[] = {{500, 500}, {300, 500}, {900, 900}, {0, 900}, {10'000'000, 10'000'000}};
    for (const Post& post : posts) {
        const Answer answer = Call(client, "POST", "/v1/tables/" + table + "/scores", ScoreBody(post.score), secret);
        ASSERT_EQ(answer.status, 200) << answer.body;
        EXPECT_EQ(answer.json, (json{{"best", post.best}, {"table", table}}));
    }
    EXPECT_EQ(Best("Jos\xC3\xA9 \xF0\x9F\x8E\xAE", table), 10'000'000);
    EXPECT_EQ(Best("Jos\xC3\xA9 \xF0\x9F\x8E\xAE", Table(8)), -1);

    // Achievements: unlocking twice is fine; the id arrives percent-encoded.
    for (int i = 0; i < 2; ++i) {
        const Answer unlocked = Call(client, "POST", "/v1/achievements/Level%207", "", secret);
        ASSERT_EQ(unlocked.status, 200) << unlocked.body;
        EXPECT_EQ(unlocked.json, (json{{"id", "Level 7"}, {"unlocked", true}}));
    }
    EXPECT_EQ(Call(client, "POST", "/v1/achievements/Level%2031", "", secret).status, 400);
    EXPECT_EQ(Call(client, "POST", "/v1/achievements/Level%207").status, 401);
}

TEST_P(RecordsHttp, ASecretChangesOnlyItsOwnEntries) {
    auto client = server_->Client();
    const std::string alice = Register(client, "alice");
    const std::string bob = Register(client, "bob");
    ASSERT_FALSE(alice.empty());
    ASSERT_FALSE(bob.empty());
    const std::string scores = "/v1/tables/" + Table(3) + "/scores";
    ASSERT_EQ(Call(client, "POST", scores, ScoreBody(100), bob).status, 200);
    // Naming another player in the body changes nothing: only the secret says who posts.
    const Answer forged =
        Call(client, "POST", scores, R"({"score": 9000, "name": "bob", "player": "bob", "id": 2})", alice);
    ASSERT_EQ(forged.status, 200) << forged.body;
    EXPECT_EQ(Best("bob", Table(3)), 100);
    EXPECT_EQ(Best("alice", Table(3)), 9000);
    // A secret one character off is nobody's.
    std::string wrong = bob;
    wrong[10] = wrong[10] == 'a' ? 'b' : 'a';
    EXPECT_EQ(Call(client, "POST", scores, ScoreBody(99999), wrong).status, 401);
    EXPECT_EQ(Best("bob", Table(3)), 100);
}

TEST_P(RecordsHttp, LeaderboardsListTheTopOrTheTopAroundTheCaller) {
    auto client = server_->Client();
    const std::string table = Table(12);
    std::vector<std::string> secrets;
    constexpr int kPlayers = 30;
    for (int i = 0; i < kPlayers; ++i) {
        secrets.push_back(Register(client, "player " + std::to_string(i)));
        ASSERT_FALSE(secrets.back().empty());
        // Player i scores 1000 - 10 i: player 0 leads, player 29 is last.
        ASSERT_EQ(
            Call(client, "POST", "/v1/tables/" + table + "/scores", ScoreBody(1000 - 10 * i), secrets.back()).status,
            200);
    }
    const Answer top = Call(client, "GET", "/v1/tables/" + table);
    ASSERT_EQ(top.status, 200) << top.body;
    EXPECT_EQ(top.json["table"], table);
    EXPECT_EQ(top.json["combined"], false);
    ASSERT_EQ(top.json["results"].size(), 13u);
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(top.json["results"][i],
                  (json{{"name", "player " + std::to_string(i)}, {"score", 1000 - 10 * i}, {"position", i + 1}}));

    // A caller in the top sees the plain top; one far below sees the top with their neighbourhood.
    const Answer leader = Call(client, "GET", "/v1/tables/" + table + "?count=5", "", secrets[1]);
    ASSERT_EQ(leader.status, 200);
    EXPECT_EQ(leader.json["combined"], false);
    EXPECT_EQ(leader.json["results"].size(), 5u);
    const Answer low = Call(client, "GET", "/v1/tables/" + table + "?count=10", "", secrets[25]);
    ASSERT_EQ(low.status, 200) << low.body;
    EXPECT_EQ(low.json["combined"], true);
    ASSERT_EQ(low.json["results"].size(), 10u);
    EXPECT_EQ(low.json["results"][0]["position"], 1);
    std::set<int> positions;
    bool callerListed = false;
    for (const auto& entry : low.json["results"]) {
        positions.insert(entry["position"].get<int>());
        if (entry["name"] == "player 25") {
            callerListed = true;
            EXPECT_EQ(entry["position"], 26);
            EXPECT_EQ(entry["score"], 750);
        }
    }
    EXPECT_TRUE(callerListed) << low.body;
    EXPECT_EQ(positions.size(), 10u);

    const Answer empty = Call(client, "GET", "/v1/tables/" + Table(30) + "?count=50");
    ASSERT_EQ(empty.status, 200);
    EXPECT_EQ(empty.json, (json{{"table", Table(30)}, {"combined", false}, {"results", json::array()}}));
}

TEST_P(RecordsHttp, NoSecretReachesTheLogOrAnotherAnswer) {
    auto client = server_->Client();
    const Answer registered = Call(client, "POST", "/v1/players", R"({"name": "quiet one"})");
    ASSERT_EQ(registered.status, 201);
    const std::string secret = registered.json["secret"];
    const std::string hash = SecretHash(secret);
    std::vector<Answer> answers = {
        Call(client, "POST", "/v1/tables/" + Table(1) + "/scores", ScoreBody(10), secret),
        Call(client, "POST", "/v1/tables/" + Table(1) + "/scores", ScoreBody(-10), secret),
        Call(client, "GET", "/v1/tables/" + Table(1) + "?count=3", "", secret),
        Call(client, "POST", "/v1/achievements/Level%201", "", secret),
        Call(client, "POST", "/v1/tables/" + Table(1) + "/scores?secret=" + secret, ScoreBody(10), secret + "0"),
        Call(client, "GET", "/v1/nowhere/" + secret, "", secret),
    };
    for (const Answer& answer : answers) {
        EXPECT_NE(answer.status, -1);
        EXPECT_EQ(answer.body.find(secret), std::string::npos) << answer.body;
        EXPECT_EQ(answer.body.find(hash), std::string::npos) << answer.body;
    }
    const auto log = server_->Log();
    EXPECT_GE(log.size(), answers.size() + 1);
    for (const std::string& line : log) {
        EXPECT_EQ(line.find(secret.substr(0, 16)), std::string::npos) << line;
        EXPECT_EQ(line.find(hash.substr(0, 16)), std::string::npos) << line;
        EXPECT_EQ(line.find("Bearer"), std::string::npos) << line;
    }
}

TEST(RecordsOutage, ALostDatabaseConnectionAnswers503ThenTheServerRecovers) {
    VR_SHARED_POSTGRES_OR_SKIP(cluster);
    const std::string database = cluster->CreateDatabase();
    ServerOptions options = InProcessServer::Unlimited();
    options.threads = 1;  // one worker, one connection: the one cut below
    InProcessServer server(database, options);
    auto client = server.Client();
    const std::string secret = Register(client, "outage");
    ASSERT_FALSE(secret.empty());
    const std::string name = database.substr(database.rfind('/') + 1);
    cluster->Psql(cluster->Uri(), "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + name +
                                      "' AND pid <> pg_backend_pid()");
    const std::string scores = "/v1/tables/" + Table(9) + "/scores";
    const Answer cut = Call(client, "POST", scores, ScoreBody(31), secret);
    EXPECT_EQ(cut.status, 503) << cut.body;
    EXPECT_EQ(cut.Error(), "storage unavailable");
    EXPECT_EQ(cut.Header("Retry-After"), "5");
    const Answer again = Call(client, "POST", scores, ScoreBody(32), secret);
    EXPECT_EQ(again.status, 200) << again.body;
    EXPECT_EQ(again.json.value("best", 0), 32);
    const auto log = server.Log();
    EXPECT_TRUE(
        std::any_of(log.begin(), log.end(), [](const std::string& line) { return line.rfind("storage: ", 0) == 0; }));
}

INSTANTIATE_TEST_SUITE_P(Storages, RecordsHttp, ::testing::Values(Storage::sqlite, Storage::postgres),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

}  // namespace
}  // namespace server::testing
