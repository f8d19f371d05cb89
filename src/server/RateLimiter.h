#pragma once
#include <chrono>
#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace server {

// A token bucket: `perSecond` tokens come back each second, up to `burst`. A rate of 0 means no limit.
struct RateLimit {
    double perSecond = 0;
    double burst = 0;
};

// Token buckets keyed by client address. Memory is bounded: at most `maxClients` buckets are kept, and a bucket
// that has refilled (so carries nothing a fresh one would not) is dropped first. Safe to use from many threads.
class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    explicit RateLimiter(RateLimit limit, std::size_t maxClients = 10000);

    // Takes a token from `client`'s bucket: 0 when the request may go on, else the whole seconds (at least 1)
    // until a token is back.
    int Take(std::string_view client, Clock::time_point now);

    std::size_t Clients() const;
    bool Unlimited() const { return limit_.perSecond <= 0; }

private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point last;
        std::list<std::string>::iterator age;  // position in `byAge_`, newest first
    };

    void Refill(Bucket& bucket, Clock::time_point now) const;
    bool Refilled(const Bucket& bucket, Clock::time_point now) const;
    void EvictOldest();

    RateLimit limit_;
    std::size_t maxClients_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    std::list<std::string> byAge_;
};

}  // namespace server
