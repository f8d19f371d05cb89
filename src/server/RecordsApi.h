#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "records/Store.h"
#include "server/RateLimiter.h"

namespace server {

// The largest request body the API reads.
inline constexpr std::size_t kMaxBody = 4096;

// One HTTP request as the API sees it, free of any HTTP library.
struct Request {
    std::string method;
    std::string path;                                        // raw, still percent-encoded, without the query
    std::vector<std::pair<std::string, std::string>> query;  // already decoded
    std::string authorization;                               // the Authorization header's value; empty when absent
    std::string body;
    std::string client;  // the peer's address
};

struct Response {
    int status = 500;
    std::string body;  // always a JSON object
    std::vector<std::pair<std::string, std::string>> headers;
    std::string route;  // what a log line may show of the request: the route, never unchecked input
};

// Hands the API the store of the calling thread.
class StoreAccess {
public:
    virtual ~StoreAccess() = default;
    // This thread's store, opened on first use; the error says why there is none.
    virtual records::Result<records::Store*> Acquire() = 0;
    // The store reported itself unavailable: the next Acquire opens a fresh one.
    virtual void Discard() = 0;
};

// One store for an API used from one thread only (tests, fuzzing, tools).
class OneStoreAccess final : public StoreAccess {
public:
    explicit OneStoreAccess(std::unique_ptr<records::Store> store) : store_(std::move(store)) {}
    records::Result<records::Store*> Acquire() override { return records::Result<records::Store*>::Ok(store_.get()); }
    void Discard() override {}

private:
    std::unique_ptr<records::Store> store_;
};

struct ApiOptions {
    RateLimit requests{20, 80};            // every request, per client address: a game's start reads about 35 tables
    RateLimit registrations{1.0 / 60, 5};  // registrations on top, per client address
    std::size_t maxClients = 10000;        // buckets kept by each limiter
    // Where storage trouble is reported; never handed a secret. Null: nowhere.
    std::function<void(const std::string&)> warn;
};

// The records API: routes, validation, authentication and rate limits over a Store. Safe to call from many
// threads at once when each thread's StoreAccess hands it its own store. Never throws.
class RecordsApi {
public:
    RecordsApi(StoreAccess& stores, ApiOptions options = {});

    Response Handle(const Request& request) noexcept;

private:
    Response Dispatch(const Request& request);
    Response Health(const Request& request);
    Response Register(const Request& request);
    Response PostScore(const Request& request, const std::string& table);
    Response Leaderboard(const Request& request, const std::string& table);
    Response Unlock(const Request& request, const std::string& achievement);
    Response StorageTrouble(records::StoreError error, const std::string& message);
    // The player whose secret this is; when there is none, `refusal` says why.
    std::optional<records::Player> Authenticate(records::Store& store, std::string_view secret, Response& refusal);

    StoreAccess& stores_;
    ApiOptions options_;
    RateLimiter requestLimiter_;
    RateLimiter registrationLimiter_;
};

}  // namespace server
