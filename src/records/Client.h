#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "records/Store.h"

namespace records {

// How a request to the records server ended.
enum class Outcome {
    ok,
    // The server refused it for good (a 4xx other than 429): sending it again changes nothing.
    rejected,
    // No answer, or server trouble (5xx, 507, 429): worth sending again later.
    unavailable,
};

template <typename T>
struct Reply {
    Outcome outcome = Outcome::unavailable;
    int status = 0;  // HTTP status; 0 when no answer came
    // Why it was rejected or unavailable, in one line; never holds a secret.
    std::string message;
    // For 429 and 503: the server's Retry-After, in seconds; 0 when it gave none.
    int retryAfterSeconds = 0;
    T value{};
    explicit operator bool() const { return outcome == Outcome::ok; }
};

struct Registration {
    std::string name;
    std::string secret;
};

// Client of the records server's HTTP API. One object is used by one thread at a time.
class Client {
public:
    struct Timeouts {
        std::chrono::milliseconds connect{2000};
        std::chrono::milliseconds read{5000};
        std::chrono::milliseconds write{5000};
    };
    // Larger answers are cut off and count as server trouble.
    static constexpr std::size_t kMaxAnswerBytes = 64 * 1024;

    // `server` is a URL that NormalizeUrl accepts.
    explicit Client(std::string_view server);
    Client(std::string_view server, Timeouts timeouts);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    const std::string& server() const { return server_; }

    // The storage's schema version.
    Reply<int> Health();
    Reply<Registration> Register(std::string_view name);
    // The player's best in `table` after the post.
    Reply<int> PostScore(std::string_view secret, std::string_view table, int score);
    // `count` entries of `table`; with a secret the server places the player among them.
    Reply<Listing> Table(std::string_view table, int count, std::string_view secret = {});
    Reply<bool> Unlock(std::string_view secret, std::string_view achievement);

    // The canonical form "scheme://host:port" of a server URL (http or https, no path, query or user), or nothing
    // with `problem` saying what is wrong.
    static std::optional<std::string> NormalizeUrl(std::string_view url, std::string& problem);
    // Whether a canonical URL sends its traffic in clear to another machine (http to a host other than loopback).
    static bool SendsInClear(std::string_view canonicalUrl);
    // `text` with every byte outside the unreserved set percent-encoded, for a path segment.
    static std::string PathSegment(std::string_view text);

private:
    struct Impl;
    std::string server_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace records
