#include <gtest/gtest.h>
#include <httplib.h>

#include <string>
#include <thread>

#include "records/Client.h"

namespace {

using records::Client;
using records::Outcome;

// A server that answers every request with what the test set, and remembers the last request.
class CannedServer {
public:
    CannedServer() {
        server_.Get(".*", [this](const httplib::Request& q, httplib::Response& r) { Answer(q, r); });
        server_.Post(".*", [this](const httplib::Request& q, httplib::Response& r) { Answer(q, r); });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() only ends a loop that has begun.
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~CannedServer() {
        server_.stop();
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    int status = 200;
    std::string body = "{}";
    std::string retryAfter;
    std::string lastPath, lastAuthorization, lastBody;

private:
    void Answer(const httplib::Request& q, httplib::Response& r) {
        lastPath = q.target;  // as sent, still percent-encoded
        lastAuthorization = q.get_header_value("Authorization");
        lastBody = q.body;
        r.status = status;
        if (!retryAfter.empty()) r.set_header("Retry-After", retryAfter);
        r.set_content(body, "application/json");
    }
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

const std::string kSecret(64, 'c');

TEST(RecordsClient, AnswersAreSortedIntoAcceptedRefusedForGoodAndWorthTryingAgain) {
    CannedServer server;
    Client client(server.Url());
    const struct {
        int status;
        std::string body, retryAfter;
        Outcome outcome;
        std::string message;
        int retrySeconds;
    } cases[] = {
        {200, R"({"best": 420, "table": "2Leaderboard_Level_3"})", "", Outcome::ok, "", 0},
        {200, "not json", "", Outcome::unavailable, "unreadable answer (status 200)", 0},
        {200, R"({"best": 99999999})", "", Outcome::unavailable, "unreadable answer (status 200)", 0},
        {400, R"({"error": "score out of range"})", "", Outcome::rejected, "status 400: score out of range", 0},
        {401, R"({"error": "unknown secret )" + kSecret + R"("})", "", Outcome::rejected,
         "status 401: unknown secret (secret)", 0},
        {404, "", "", Outcome::rejected, "status 404", 0},
        {429, R"({"error": "slow down"})", "30", Outcome::unavailable, "status 429: slow down", 30},
        {500, R"({"error": "oops\u001b[2J"})", "", Outcome::unavailable, "status 500: oops?[2J", 0},
        {503, "{}", "5", Outcome::unavailable, "status 503", 5},
        {507, R"({"error": "storage full"})", "", Outcome::unavailable, "status 507: storage full", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        server.status = c.status;
        server.body = c.body;
        server.retryAfter = c.retryAfter;
        const auto r = client.PostScore(kSecret, "2Leaderboard_Level_3", 420);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.retryAfterSeconds, c.retrySeconds);
        if (c.outcome == Outcome::ok) {
            EXPECT_EQ(r.value, 420);
        }
    }
    EXPECT_EQ(server.lastPath, "/v1/tables/2Leaderboard_Level_3/scores");
    EXPECT_EQ(server.lastAuthorization, "Bearer " + kSecret);
    EXPECT_EQ(server.lastBody, R"({"score":420})");
}

TEST(RecordsClient, ListingsAreCheckedRowByRowAndOversizedAnswersAreCutOff) {
    CannedServer server;
    Client client(server.Url());
    server.body = R"({"table": "2Leaderboard_Level_1", "combined": true, "results": [
        {"name": "Ana", "score": 900, "position": 1},
        {"name": "bad\u0007name", "score": 800, "position": 2},
        {"name": "Bea", "score": -5, "position": 3},
        {"name": "Cai", "score": 700},
        {"name": "Dan", "score": 600, "position": 7}]})";
    auto r = client.Table("2Leaderboard_Level_1", 13, kSecret);
    ASSERT_TRUE(r) << r.message;
    EXPECT_TRUE(r.value.combined);
    ASSERT_EQ(r.value.entries.size(), 2u);
    EXPECT_EQ(r.value.entries[0].name, "Ana");
    EXPECT_EQ(r.value.entries[1].name, "Dan");
    EXPECT_EQ(r.value.entries[1].position, 7);
    EXPECT_EQ(server.lastPath, "/v1/tables/2Leaderboard_Level_1?count=13");

    server.body = R"({"results": [)" + std::string(Client::kMaxAnswerBytes, ' ') + "]}";
    r = client.Table("2Leaderboard_Level_1", 13);
    EXPECT_EQ(r.outcome, Outcome::unavailable);
    EXPECT_EQ(r.message, "its answer is larger than 64 KiB");
    EXPECT_EQ(server.lastAuthorization, "");

    // The achievement's space travels percent-encoded.
    server.body = R"({"id": "Level 7", "unlocked": true})";
    EXPECT_TRUE(client.Unlock(kSecret, "Level 7"));
    EXPECT_EQ(server.lastPath, "/v1/achievements/Level%207");
}

TEST(RecordsClient, NoServerMeansUnavailable) {
    int port = 0;
    {
        CannedServer gone;
        port = std::stoi(gone.Url().substr(gone.Url().rfind(':') + 1));
    }
    Client client("http://127.0.0.1:" + std::to_string(port));
    const auto r = client.Register("Ana");
    EXPECT_EQ(r.outcome, Outcome::unavailable);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.message, "cannot connect");
}

TEST(RecordsClient, ServerUrlsAreMadeCanonicalOrRefusedWithAReason) {
    const struct {
        const char* url;
        const char* canonical;  // null: refused
        bool inClear;
    } cases[] = {
        {"http://127.0.0.1:8470", "http://127.0.0.1:8470", false},
        {"HTTP://LocalHost:8470/", "http://localhost:8470", false},
        {"http://records.example.org", "http://records.example.org:80", true},
        {"https://records.example.org", "https://records.example.org:443", false},
        {"http://[::1]:9", "http://[::1]:9", false},
        {"http://[FE80::1]:9", "http://[fe80::1]:9", true},
        {"ftp://host", nullptr, false},
        {"host:8470", nullptr, false},
        {"http://", nullptr, false},
        {"http://host:0", nullptr, false},
        {"http://host:+80", nullptr, false},
        {"http://host:80/x", nullptr, false},
        {"http://host:80?x", nullptr, false},
        {"http://a@host", nullptr, false},
        {"http://-host", nullptr, false},
        {"http://ho_st", nullptr, false},
        {"http://[::1", nullptr, false},
        {"http://[::1]x", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        std::string problem;
        const auto canonical = Client::NormalizeUrl(c.url, problem);
        if (!c.canonical) {
            EXPECT_FALSE(canonical);
            EXPECT_FALSE(problem.empty());
            continue;
        }
        ASSERT_TRUE(canonical) << problem;
        EXPECT_EQ(*canonical, c.canonical);
        EXPECT_EQ(Client::SendsInClear(*canonical), c.inClear);
    }
    EXPECT_EQ(Client::PathSegment("Level 7/../é"), "Level%207%2F..%2F%C3%A9");
}

}  // namespace
