#include "server/auth/RateLimiter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace dv::server {

RateLimiter::RateLimiter(Rule rule, size_t maxKeys) : rule_(rule), maxKeys_(std::max<size_t>(maxKeys, 16)) {
    rule_.burst = std::max(1.0, rule_.burst);
}

double RateLimiter::Refilled(const Bucket& b, int64_t nowUs) const {
    const double minutes = static_cast<double>(std::max<int64_t>(0, nowUs - b.updatedUs)) / 60e6;
    return std::min(rule_.burst, b.tokens + minutes * rule_.perMinute);
}

int64_t RateLimiter::WaitSeconds(double tokens) const {
    if (tokens >= 1.0) return 0;
    if (rule_.perMinute <= 0) return 3600;
    const double seconds = (1.0 - tokens) * 60.0 / rule_.perMinute;
    return std::max<int64_t>(1, static_cast<int64_t>(std::ceil(seconds)));
}

int64_t RateLimiter::Take(std::string_view key, int64_t nowUs) {
    std::lock_guard lock(mutex_);
    auto it = buckets_.find(std::string(key));
    double tokens = it == buckets_.end() ? rule_.burst : Refilled(it->second, nowUs);
    if (tokens < 1.0) {
        // The refill so far is kept, so a client that keeps knocking does not starve itself.
        it->second = {tokens, nowUs};
        return WaitSeconds(tokens);
    }
    tokens -= 1.0;
    if (it == buckets_.end()) {
        if (buckets_.size() >= maxKeys_) Sweep(nowUs);
        buckets_.emplace(std::string(key), Bucket{tokens, nowUs});
    } else {
        it->second = {tokens, nowUs};
    }
    return 0;
}

int64_t RateLimiter::Check(std::string_view key, int64_t nowUs) {
    std::lock_guard lock(mutex_);
    auto it = buckets_.find(std::string(key));
    if (it == buckets_.end()) return 0;
    return WaitSeconds(Refilled(it->second, nowUs));
}

void RateLimiter::Forget(std::string_view key) {
    std::lock_guard lock(mutex_);
    buckets_.erase(std::string(key));
}

size_t RateLimiter::TrackedKeys() {
    std::lock_guard lock(mutex_);
    return buckets_.size();
}

void RateLimiter::Sweep(int64_t nowUs) {
    // A full bucket is the same as no bucket.
    std::erase_if(buckets_, [&](const auto& kv) { return Refilled(kv.second, nowUs) >= rule_.burst; });
    if (buckets_.size() < maxKeys_) return;
    // Still full of limited keys (a flood of them): drop the oldest tenth.
    std::vector<std::pair<int64_t, std::string>> byAge;
    byAge.reserve(buckets_.size());
    for (const auto& [k, b] : buckets_) byAge.emplace_back(b.updatedUs, k);
    const size_t drop = std::max<size_t>(1, byAge.size() / 10);
    std::nth_element(byAge.begin(), byAge.begin() + static_cast<std::ptrdiff_t>(drop), byAge.end());
    for (size_t i = 0; i < drop; ++i) buckets_.erase(byAge[i].second);
}

}  // namespace dv::server
