// Password hashing costs, sign-in rate limits, and the social token check against a fake
// social network on loopback.

#include "server/auth/Passwords.h"
#include "server/auth/RateLimiter.h"
#include "server/auth/SocialVerifier.h"
#include "server/core/Clock.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <thread>

namespace dv::server {
namespace {

TEST(PasswordsTest, Argon2idAtLeastTheMinimumCost) {
    EXPECT_THROW(PasswordHasher({.passes = 1}), std::invalid_argument);
    EXPECT_THROW(PasswordHasher({.memoryBytes = 8u << 20}), std::invalid_argument);
    PasswordHasher hasher({});
    const std::string stored = hasher.Hash("correct horse");
    EXPECT_TRUE(stored.starts_with("$argon2id$v=19$m=19456,t=2,p=1$")) << stored;
    EXPECT_NE(hasher.Hash("correct horse"), stored);  // salted
    EXPECT_TRUE(hasher.Verify(stored, "correct horse"));
    EXPECT_FALSE(hasher.Verify(stored, "correct horsE"));
    EXPECT_FALSE(hasher.Verify("not a hash", "x"));
    EXPECT_FALSE(hasher.NeedsRehash(stored));
    PasswordHasher stronger({.passes = 3});
    EXPECT_TRUE(stronger.NeedsRehash(stored));
}

TEST(RateLimiterTest, BucketsRefillAndStayBounded) {
    RateLimiter limiter({.burst = 2, .perMinute = 30}, 16);  // a token every 2 s
    const int64_t t0 = ManualClock::START;
    EXPECT_EQ(limiter.Take("a", t0), 0);
    EXPECT_EQ(limiter.Take("a", t0), 0);
    EXPECT_EQ(limiter.Take("a", t0), 2);
    EXPECT_EQ(limiter.Check("a", t0 + 1'000'000), 1);
    EXPECT_EQ(limiter.Take("a", t0 + 2'000'000), 0);
    EXPECT_EQ(limiter.Take("b", t0), 0);
    limiter.Forget("a");
    EXPECT_EQ(limiter.Check("a", t0), 0);
    // A flood of distinct keys: full buckets are swept away, limited ones kept up to the bound.
    for (int i = 0; i < 1000; ++i) limiter.Take("k" + std::to_string(i), t0 + 10'000'000 + i);
    EXPECT_LE(limiter.TrackedKeys(), 17u);
}

// A social network's token check on loopback: "good" tokens belong to app 77, "stranger" tokens
// to another app; anything else is not valid.
class FakeSocialNetwork {
public:
    FakeSocialNetwork() {
        server_.Get("/v1/debug_token", [this](const httplib::Request& req, httplib::Response& res) {
            lastQuery_ = req.get_param_value("access_token");
            const std::string token = req.get_param_value("input_token");
            nlohmann::json data = {{"is_valid", token == "good" || token == "stranger"},
                                   {"app_id", token == "stranger" ? "12" : "77"},
                                   {"user_id", "1000042"}};
            res.set_content(nlohmann::json({{"data", data}}).dump(), "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~FakeSocialNetwork() {
        server_.stop();
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/v1"; }
    std::string lastQuery_;

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

TEST(SocialVerifierTest, TokensAreCheckedWithTheNetwork) {
    FakeSocialNetwork network;
    auto verifier = MakeGraphTokenVerifier({.baseUrl = network.Url(), .appId = "77", .appSecret = "s3cret"});
    const auto good = verifier->Verify("good");
    EXPECT_EQ(good.result, SocialVerifier::Result::Verified);
    EXPECT_EQ(good.userId, "1000042");
    EXPECT_EQ(network.lastQuery_, "77|s3cret");
    EXPECT_EQ(verifier->Verify("stranger").result, SocialVerifier::Result::Rejected);
    const auto bad = verifier->Verify("forged&input_token=good");
    EXPECT_EQ(bad.result, SocialVerifier::Result::Rejected);  // the token cannot smuggle parameters
    EXPECT_EQ(bad.detail.find("forged"), std::string::npos);

    auto nobody = MakeGraphTokenVerifier({.baseUrl = "http://127.0.0.1:1", .appId = "77", .appSecret = "s"});
    EXPECT_EQ(nobody->Verify("good").result, SocialVerifier::Result::Unreachable);
    EXPECT_THROW(MakeGraphTokenVerifier({.baseUrl = "http://social.example.org", .appId = "1", .appSecret = "s"}),
                 std::invalid_argument);
    EXPECT_THROW(MakeGraphTokenVerifier({.baseUrl = network.Url(), .appId = "77", .appSecret = ""}),
                 std::invalid_argument);
}

}  // namespace
}  // namespace dv::server
