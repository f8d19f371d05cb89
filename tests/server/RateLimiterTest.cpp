#include <gtest/gtest.h>

#include "server/RateLimiter.h"
#include "server/ServerTesting.h"

namespace server::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(RateLimiter, BucketsRefillAtTheirRateAndSayHowLongToWait) {
    RateLimiter limiter({2, 4});  // 2 a second, bursts of 4
    const auto t0 = RateLimiter::Clock::time_point{} + seconds(1000);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(limiter.Take("10.0.0.1", t0), 0) << i;
    EXPECT_EQ(limiter.Take("10.0.0.1", t0), 1);  // half a second to the next token, rounded up
    EXPECT_EQ(limiter.Take("10.0.0.2", t0), 0);  // another client has its own bucket
    EXPECT_EQ(limiter.Take("10.0.0.1", t0 + milliseconds(499)), 1);
    EXPECT_EQ(limiter.Take("10.0.0.1", t0 + milliseconds(500)), 0);
    EXPECT_EQ(limiter.Take("10.0.0.1", t0 + milliseconds(500)), 1);
    // A long pause refills only up to the burst.
    const auto later = t0 + seconds(3600);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(limiter.Take("10.0.0.1", later), 0) << i;
    EXPECT_NE(limiter.Take("10.0.0.1", later), 0);

    RateLimiter slow({1.0 / 60, 1});  // one a minute
    EXPECT_EQ(slow.Take("a", t0), 0);
    EXPECT_EQ(slow.Take("a", t0), 60);
    EXPECT_EQ(slow.Take("a", t0 + seconds(30)), 30);

    RateLimiter none({0, 0});
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(none.Take("a", t0), 0);
    EXPECT_EQ(none.Clients(), 0u);
}

TEST(RateLimiter, MemoryStaysBoundedAndIdleClientsGo) {
    RateLimiter limiter({10, 10}, 100);
    const auto t0 = RateLimiter::Clock::time_point{} + seconds(1000);
    for (int i = 0; i < 10'000; ++i) limiter.Take("client " + std::to_string(i), t0);
    EXPECT_LE(limiter.Clients(), 100u);
    // The newest clients kept their spent state; the oldest made room.
    for (int i = 0; i < 9; ++i) limiter.Take("client 9999", t0);
    EXPECT_NE(limiter.Take("client 9999", t0), 0);
    // Once every bucket has refilled, each request sweeps idle ones away.
    const auto later = t0 + seconds(10);
    for (int i = 0; i < 60; ++i) limiter.Take("returning", later);
    EXPECT_EQ(limiter.Clients(), 1u);
}

TEST(RateLimiter, TheServerAnswers429WithRetryAfter) {
    TempFolder folder;
    ServerOptions options = InProcessServer::Unlimited();
    options.api.requests = {0.001, 6};
    options.api.registrations = {0.001, 2};
    InProcessServer server(folder.File("records.sqlite"), options);
    auto client = server.Client();
    EXPECT_FALSE(Register(client, "first").empty());
    EXPECT_FALSE(Register(client, "second").empty());
    const Answer third = Call(client, "POST", "/v1/players", R"({"name": "third"})");
    EXPECT_EQ(third.status, 429);
    EXPECT_GE(std::stoi(third.Header("Retry-After")), 1);
    EXPECT_FALSE(third.Error().empty());
    // Registrations have their own bucket; the general one still had room for these.
    EXPECT_EQ(Call(client, "GET", "/v1/health").status, 200);
    EXPECT_EQ(Call(client, "GET", "/v1/tables/" + Table(1)).status, 200);
    EXPECT_EQ(Call(client, "GET", "/v1/tables/" + Table(1)).status, 200);
    const Answer limited = Call(client, "GET", "/v1/health");
    EXPECT_EQ(limited.status, 429);
    EXPECT_GE(std::stoi(limited.Header("Retry-After")), 1);
}

}  // namespace
}  // namespace server::testing
