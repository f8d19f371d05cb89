/*
 * Sends 30,000 generated requests straight to RecordsApi::Handle, over a real store in a temporary
 * folder, and checks what must hold for any answer. Mutator draws from one seeded generator: it
 * picks a valid request and damages some of its parts, or makes one of pure noise. A player is
 * registered first, so that some requests carry a working secret. Each answer must have an
 * expected status, a JSON object as body and a printable route, and the statuses are counted to
 * show that the mix reached both success and refusal.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "server/RecordsApi.h"
#include "server/ServerTesting.h"

namespace server::testing {
namespace {

using nlohmann::json;

// Seeded mutations of valid requests, and plain noise, never timing: the same requests every run.
class Mutator {
public:
    // The distributions' algorithm is left to the standard library, so the same seed can give
    // other requests when built with another one.
    explicit Mutator(std::uint64_t seed) : random_(seed) {}

    // Gives 0 to n - 1 and needs n of at least 1, since the distribution's upper bound must not
    // fall below 0. Pick() therefore needs a non-empty list.
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    bool Chance(int percent) { return Below(100) < percent; }
    char Byte() { return static_cast<char>(Below(256)); }
    template <typename T>
    const T& Pick(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(Below(static_cast<int>(items.size())))];
    }

    // Applies one to four edits in a row, each to the result of the one before, so the text may be
    // empty or much longer by the last.
    void Mutate(std::string& text, const std::vector<std::string>& tokens) {
        const int ops = 1 + Below(4);
        for (int op = 0; op < ops; ++op) {
            // May equal the size, which insert, erase and resize accept as the end of the text.
            // Only overwriting needs the clamp to the last character.
            const std::size_t at =
                text.empty() ? 0 : static_cast<std::size_t>(Below(static_cast<int>(text.size()) + 1));
            switch (Below(7)) {
                case 0:
                    if (!text.empty()) text[std::min(at, text.size() - 1)] = Byte();
                    break;
                case 1:
                    text.insert(at, 1, Byte());
                    break;
                case 2:
                    // Removes up to seven characters; erase stops at the end of the text by
                    // itself.
                    text.erase(at, static_cast<std::size_t>(Below(8)));
                    break;
                case 3:
                // Two of the seven cases insert a token, which makes this the most frequent edit.
                case 4:
                    text.insert(at, Pick(tokens));
                    break;
                case 5:
                    text.resize(at);
                    break;
                case 6:
                    // Copies the tail from a random start into the text: "abcd" with start 2 and
                    // position 1 becomes "acdbcd". substr makes a separate string, so inserting
                    // into its own source is fine.
                    if (!text.empty())
                        text.insert(at, text.substr(static_cast<std::size_t>(Below(static_cast<int>(text.size())))));
                    break;
            }
        }
    }

    std::string Noise(int most) {
        // The length runs from 0 to most inclusive, and the bytes may include NUL.
        std::string text(static_cast<std::size_t>(Below(most + 1)), '\0');
        for (char& c : text) c = Byte();
        return text;
    }

private:
    std::mt19937_64 random_;
};

// Any other status ends the test, so a 500 or a 429 counts as a failure.
const std::set<int> kStatuses = {200, 201, 400, 401, 404, 405, 409, 413};

TEST(ApiFuzz, MutatedAndRandomRequestsAlwaysGetAJsonAnswer) {
    TempFolder folder;
    auto opened = records::OpenStore(folder.File("fuzz.sqlite"));
    ASSERT_TRUE(opened) << opened.message;
    OneStoreAccess store(std::move(*opened.value));
    ApiOptions options;
    options.requests = {0, 0};
    options.registrations = {0, 0};
    RecordsApi api(store, options);

    const Response registered = api.Handle({"POST", "/v1/players", {}, "", R"({"name": "fuzzer"})", "127.0.0.1"});
    ASSERT_EQ(registered.status, 201);
    const std::string secret = json::parse(registered.body)["secret"];
    const std::string bearer = "Bearer " + secret;

    // The fields are method, path, query, authorization, body and client address, in that order.
    const std::vector<Request> seeds = {
        {"GET", "/v1/health", {}, "", "", "127.0.0.1"},
        {"POST", "/v1/players", {}, "", R"({"name": "seed player"})", "127.0.0.1"},
        {"POST", "/v1/tables/2Leaderboard_Level_5/scores", {}, bearer, R"({"score": 1234})", "127.0.0.1"},
        {"GET", "/v1/tables/2Leaderboard_Level_5", {{"count", "13"}}, bearer, "", "127.0.0.1"},
        {"GET", "/v1/tables/2Leaderboard_Level_30", {}, "", "", "::1"},
        {"POST", "/v1/achievements/Level%2012", {}, bearer, "", "10.1.2.3"},
    };
    const std::vector<std::string> methods = {"GET", "POST", "PUT", "DELETE", "HEAD", "OPTIONS", "PATCH", "get", ""};
    // The path tokens include a cut-off escape (%2), an invalid one (%ZZ), an encoded slash and an
    // encoded NUL.
    const std::vector<std::string> pathTokens = {
        "/",      "/v1", "/tables", "/scores", "/players", "/health", "%",  "%2",
        "%20",    "%2F", "%00",     "%ZZ",     "%C3%A9",   "..",      "//", "2Leaderboard_Level_",
        "Level ", "31",  "0",       "7",       "?",        "\x7F"};
    // Among these are a lone surrogate, a number too large for a double, 2 to the 64th, one below
    // the smallest signed 64-bit value, a cut-off UTF-8 sequence and 300 nested brackets.
    const std::vector<std::string> bodyTokens = {"{",
                                                 "}",
                                                 "[",
                                                 "]",
                                                 ",",
                                                 ":",
                                                 "\"",
                                                 "\\",
                                                 "\\u",
                                                 "\\ud800",
                                                 "\\u0000",
                                                 "1e999",
                                                 "-0",
                                                 "0.5",
                                                 "null",
                                                 "true",
                                                 "\"score\"",
                                                 "\"name\"",
                                                 "18446744073709551616",
                                                 "-9223372036854775809",
                                                 "10000001",
                                                 "\xC3",
                                                 "\xF0\x9F\x8E\xAE",
                                                 std::string(5000, ' '),
                                                 std::string(300, '['),
                                                 std::string(300, '{')};
    // The real secret and its first 63 characters let damaged headers come close to the valid one.
    const std::vector<std::string> authTokens = {
        "Bearer ", "bearer ", "Basic ", " ", "\t", secret, secret.substr(0, 63), "0", "A", "\r\n"};

    // All draws share this generator, so adding a token, a seed request or a draw changes the
    // requests that follow.
    Mutator mutator(20250101);
    std::map<int, int> seen;
    constexpr int kIterations = 30'000;
    for (int i = 0; i < kIterations; ++i) {
        Request request;
        if (mutator.Chance(10)) {
            request = {mutator.Pick(methods), mutator.Noise(64),  {},
                       mutator.Noise(80),     mutator.Noise(300), mutator.Noise(20)};
        } else {
            // The edits below are drawn independently, so 0.85 x 0.6 x 0.5 x 0.8 x 0.9, about 18 %
            // of these requests, go out untouched.
            request = mutator.Pick(seeds);
            if (mutator.Chance(15)) request.method = mutator.Chance(50) ? mutator.Pick(methods) : mutator.Noise(8);
            if (mutator.Chance(40)) mutator.Mutate(request.path, pathTokens);
            if (mutator.Chance(50)) mutator.Mutate(request.body, bodyTokens);
            if (mutator.Chance(20)) mutator.Mutate(request.authorization, authTokens);
            if (mutator.Chance(10))
                request.query.emplace_back(mutator.Chance(70) ? "count" : mutator.Noise(5), mutator.Noise(4));
        }
        const Response response = api.Handle(request);
        ++seen[response.status];
        ASSERT_TRUE(kStatuses.count(response.status))
            << "iteration " << i << ": " << response.status << " " << response.body;
        // With exceptions off, broken JSON gives a discarded value, which is_object() rejects with
        // the iteration number in the message.
        const json body = json::parse(response.body, nullptr, false);
        ASSERT_TRUE(body.is_object()) << "iteration " << i << ": " << response.body;
        if (response.status >= 400) {
            // contains() has to come first, because indexing a const object with a missing key is
            // undefined.
            ASSERT_TRUE(body.contains("error") && body["error"].is_string()) << response.body;
        } else {
            ASSERT_FALSE(body.contains("error")) << response.body;
        }
        // 201 is left out because it is the status of a registration, whose body carries a secret.
        if (response.status != 201) {
            ASSERT_EQ(response.body.find(secret), std::string::npos) << response.body;
        }
        ASSERT_FALSE(response.route.empty());
        // Bytes from 0x80 up fail whether char is signed or not: they are negative in one case and
        // above 0x7F in the other.
        for (const char c : response.route) ASSERT_TRUE(c >= 0x20 && c < 0x7F) << "iteration " << i;
    }
    std::string histogram;
    for (const auto& [status, count] : seen) histogram += std::to_string(status) + ":" + std::to_string(count) + " ";
    std::printf("statuses over %d requests: %s\n", kIterations, histogram.c_str());
    // The mutations reach past validation: some get through to the store and succeed.
    EXPECT_GT(seen[200], 100);
    EXPECT_GT(seen[400], 100);
}

}  // namespace
}  // namespace server::testing
