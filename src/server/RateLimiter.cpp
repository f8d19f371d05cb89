#include "server/RateLimiter.h"

#include <algorithm>
#include <cmath>

namespace server {

RateLimiter::RateLimiter(RateLimit limit, std::size_t maxClients)
    : limit_(limit), maxClients_(std::max<std::size_t>(maxClients, 1)) {
    limit_.burst = std::max(limit_.burst, 1.0);
}

void RateLimiter::Refill(Bucket& bucket, Clock::time_point now) const {
    const double seconds = std::chrono::duration<double>(now - bucket.last).count();
    if (seconds > 0) {
        bucket.tokens = std::min(limit_.burst, bucket.tokens + seconds * limit_.perSecond);
        bucket.last = now;
    }
}

bool RateLimiter::Refilled(const Bucket& bucket, Clock::time_point now) const {
    const double seconds = std::chrono::duration<double>(now - bucket.last).count();
    return bucket.tokens + seconds * limit_.perSecond >= limit_.burst;
}

void RateLimiter::EvictOldest() {
    // Least recently seen first: it is the likeliest to have refilled, and past the bound it goes anyway.
    while (!byAge_.empty() && buckets_.size() >= maxClients_) {
        buckets_.erase(byAge_.back());
        byAge_.pop_back();
    }
}

int RateLimiter::Take(std::string_view client, Clock::time_point now) {
    if (Unlimited()) return 0;
    const std::lock_guard lock(mutex_);
    // A refilled bucket at the old end is dropped on the way, so idle clients do not pile up.
    for (int i = 0; i < 2 && !byAge_.empty(); ++i) {
        const auto oldest = buckets_.find(byAge_.back());
        if (!Refilled(oldest->second, now)) break;
        buckets_.erase(oldest);
        byAge_.pop_back();
    }
    auto found = buckets_.find(std::string(client));
    if (found == buckets_.end()) {
        EvictOldest();
        byAge_.emplace_front(client);
        found = buckets_.emplace(byAge_.front(), Bucket{limit_.burst, now, byAge_.begin()}).first;
    } else {
        byAge_.splice(byAge_.begin(), byAge_, found->second.age);
        Refill(found->second, now);
    }
    Bucket& bucket = found->second;
    if (bucket.tokens >= 1) {
        bucket.tokens -= 1;
        return 0;
    }
    const double wait = (1 - bucket.tokens) / limit_.perSecond;
    return std::max(1, static_cast<int>(std::ceil(wait)));
}

std::size_t RateLimiter::Clients() const {
    const std::lock_guard lock(mutex_);
    return buckets_.size();
}

}  // namespace server
