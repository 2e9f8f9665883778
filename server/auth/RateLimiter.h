#pragma once
// RateLimiter: token buckets by key (an address, an account), refilled continuously. A key
// that is not limited holds no memory; the table is swept of full buckets when it grows past its
// bound, so a flood of distinct keys cannot grow it without end.
//
//   dv::server::RateLimiter perAddress({.burst = 30, .perMinute = 60});
//   if (int64_t wait = perAddress.Take(address, now)) -> 429 with Retry-After: wait

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace dv::server {

class RateLimiter {
public:
    struct Rule {
        double burst = 30;      // tokens a full bucket holds
        double perMinute = 60;  // tokens added per minute
    };

    explicit RateLimiter(Rule rule, size_t maxKeys = 100000);

    // Takes a token: 0 when there was one, else the whole seconds until there is one.
    int64_t Take(std::string_view key, int64_t nowUs);
    // The same answer without taking anything.
    int64_t Check(std::string_view key, int64_t nowUs);
    // Empties the key's bucket again (a success after failures).
    void Forget(std::string_view key);
    size_t TrackedKeys();

private:
    struct Bucket {
        double tokens;
        int64_t updatedUs;
    };
    double Refilled(const Bucket& b, int64_t nowUs) const;
    int64_t WaitSeconds(double tokens) const;
    void Sweep(int64_t nowUs);

    Rule rule_;
    size_t maxKeys_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace dv::server
