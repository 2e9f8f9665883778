#pragma once
// Service: what the calls share: the title's settings, the store, the clock, password hashing,
// the sign-in limits, the social token check and the leaderboards. One per server; every
// member is safe to use from all request threads.

#include "server/auth/Passwords.h"
#include "server/auth/RateLimiter.h"
#include "server/auth/SocialVerifier.h"
#include "server/board/Leaderboards.h"
#include "server/core/Clock.h"
#include "server/core/JsonInput.h"
#include "server/store/Store.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace dv::server {

struct ServiceConfig {
    std::string titleId;
    InputLimits limits;
    std::chrono::seconds sessionLifetime = std::chrono::hours(24);
    // Sign-ins of any kind from one address; off for load tests on loopback.
    bool signInLimitEnabled = true;
    RateLimiter::Rule signInsPerAddress{.burst = 20, .perMinute = 30};
    // Failed e-mail sign-ins of one account: five tries, then one more every five minutes.
    RateLimiter::Rule failedSignInsPerAccount{.burst = 5, .perMinute = 0.2};
    PasswordPolicy passwords;
    // What a client may ask to see of a player's profile (the service's "client profile options").
    std::vector<std::string> profileFields = {"DisplayName", "AvatarUrl", "Statistics"};
    // Boards loaded as the server starts, so no player waits for it (the others load when first
    // asked for).
    std::vector<std::string> warmBoards = {"PlayerBestScore"};
    // The title's statistics: the only names with a board.
    std::vector<std::string> statistics = {"PlayerBestScore", "PlayerTotalInfectedCollected", "PlayerBestRun",
                                           "PlayerBestInfectious"};
};

class Service {
public:
    // `verifier` may be null: social sign-ins are then refused.
    Service(ServiceConfig config, Store& store, std::shared_ptr<const Clock> clock,
            std::unique_ptr<SocialVerifier> verifier);

    int64_t Now() const { return clock_->NowMicros(); }
    // A new session for a sign-in: the ticket to hand out and what the store keeps of it.
    SessionGrant NewSession(std::string& outTicket) const;

    const ServiceConfig config;
    Store& store;
    PasswordHasher passwords;
    RateLimiter signInsByAddress;
    RateLimiter failuresByAccount;
    std::unique_ptr<SocialVerifier> verifier;
    Leaderboards boards;

private:
    std::shared_ptr<const Clock> clock_;
};

}  // namespace dv::server
