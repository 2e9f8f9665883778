// Sign-in calls: accounts found or created by each identity, the sign-in limits, the combined
// information that comes with a sign-in, social sign-in behind a token check, and what is kept
// of tickets and passwords.

#include "server/ServerTestSupport.h"
#include "server/auth/Tickets.h"

#include <fstream>
#include <sstream>
#include <thread>

namespace dv::server {
namespace {

using nlohmann::json;
using testing::ApiHarness;

class SignInTest : public ::testing::TestWithParam<std::string> {};
INSTANTIATE_TEST_SUITE_P(Stores, SignInTest, ::testing::ValuesIn(testing::StoreKinds()), testing::KindName);

bool IsHex(const std::string& s, size_t n) {
    return s.size() == n && s.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos;
}

// Both id-based sign-ins: create on and off, the same account on the next sign-in, and the
// previous sign-in's time in LastLoginTime.
TEST_P(SignInTest, IdSignInsFindOrCreateTheAccount) {
    ApiHarness h(GetParam());
    for (const auto& [call, field] :
         {std::pair{"LoginWithAndroidDeviceID", "AndroidDeviceId"}, std::pair{"LoginWithCustomID", "CustomId"}}) {
        SCOPED_TRACE(call);
        const json withoutCreate = {{"TitleId", "DRONVIK"}, {field, std::string("id-") + call}};
        EXPECT_EQ(h.ErrorOf(call, withoutCreate), "AccountNotFound");
        json create = withoutCreate;
        create["CreateAccount"] = true;
        const json first = h.Ok(call, create);
        EXPECT_TRUE(first["NewlyCreated"].get<bool>());
        EXPECT_TRUE(IsHex(first["PlayFabId"], 16)) << first;
        EXPECT_TRUE(IsHex(first["SessionTicket"], 64)) << first;
        EXPECT_FALSE(first.contains("LastLoginTime"));

        h.clock().Advance(std::chrono::minutes(5));
        const json second = h.Ok(call, withoutCreate);
        EXPECT_FALSE(second["NewlyCreated"].get<bool>());
        EXPECT_EQ(second["PlayFabId"], first["PlayFabId"]);
        EXPECT_NE(second["SessionTicket"], first["SessionTicket"]);
        EXPECT_EQ(second["LastLoginTime"], FormatTime(ManualClock::START));
        h.clock().Set(ManualClock::START);
    }
}

TEST_P(SignInTest, TitleAndRequiredFieldsAreChecked) {
    ApiHarness h(GetParam());
    EXPECT_EQ(h.ErrorOf("LoginWithCustomID", {{"TitleId", "OTHER"}, {"CustomId", "x"}, {"CreateAccount", true}}),
              "InvalidTitleId");
    const json missing = h.Json("LoginWithCustomID", {{"CustomId", "x"}});
    EXPECT_EQ(missing["error"], "InvalidParams");
    EXPECT_EQ(missing["errorCode"], 1000);
    EXPECT_TRUE(missing["errorDetails"].contains("TitleId")) << missing;
    EXPECT_EQ(h.ErrorOf("LoginWithAndroidDeviceID", {{"TitleId", "DRONVIK"}, {"CreateAccount", true}}),
              "InvalidParams");
    EXPECT_EQ(h.ErrorOf("LoginWithCustomID",
                        {{"TitleId", "DRONVIK"}, {"CustomId", "x"}, {"CreateAccount", true}, {"PlayerSecret", "s"}}),
              "PlayerSecretNotConfigured");
}

TEST_P(SignInTest, EmailSignInChecksThePasswordAndLimitsFailures) {
    ApiHarness h(GetParam());
    const auto guest = h.Guest("device-mail");
    h.Ok("AddUsernamePassword", {{"Username", "runner1"}, {"Email", "Runner@Example.org"}, {"Password", "secret-1"}},
         guest.ticket);
    const json good = {{"TitleId", "DRONVIK"}, {"Email", "runner@example.org"}, {"Password", "secret-1"}};
    EXPECT_EQ(h.Ok("LoginWithEmailAddress", good)["PlayFabId"], guest.playerId);

    EXPECT_EQ(h.ErrorOf("LoginWithEmailAddress",
                        {{"TitleId", "DRONVIK"}, {"Email", "nobody@example.org"}, {"Password", "secret-1"}}),
              "AccountNotFound");
    const json badMail = h.Json("LoginWithEmailAddress",
                                {{"TitleId", "DRONVIK"}, {"Email", "not-an-address"}, {"Password", "secret-1"}});
    EXPECT_EQ(badMail["error"], "InvalidParams");
    EXPECT_TRUE(badMail["errorDetails"].contains("Email"));

    json wrong = good;
    wrong["Password"] = "secret-2";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(h.ErrorOf("LoginWithEmailAddress", wrong), "InvalidEmailOrPassword");
    // Five failures: even the right password waits now.
    const ApiResponse limited = h.Call("LoginWithEmailAddress", good);
    EXPECT_EQ(limited.status, 429);
    EXPECT_GT(limited.retryAfterSeconds, 0);
    EXPECT_EQ(json::parse(limited.body)["error"], "FailedLoginAttemptRateLimitExceeded");
    h.clock().Advance(std::chrono::seconds(limited.retryAfterSeconds));
    EXPECT_EQ(h.Ok("LoginWithEmailAddress", good)["PlayFabId"], guest.playerId);
}

TEST_P(SignInTest, SignInsFromOneAddressAreLimited) {
    auto config = testing::TestConfig();
    config.signInLimitEnabled = true;
    config.signInsPerAddress = {.burst = 3, .perMinute = 6};
    ApiHarness h(GetParam(), config);
    const json body = {{"TitleId", "DRONVIK"}, {"CustomId", "c"}, {"CreateAccount", true}};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(h.Call("LoginWithCustomID", body, "", "10.0.0.1").status, 200);
    const ApiResponse limited = h.Call("LoginWithCustomID", body, "", "10.0.0.1");
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(json::parse(limited.body)["error"], "APIClientRequestRateLimitExceeded");
    EXPECT_EQ(limited.retryAfterSeconds, 10);  // one token every 10 s
    EXPECT_EQ(h.Call("LoginWithCustomID", body, "", "10.0.0.2").status, 200);
    h.clock().Advance(std::chrono::seconds(10));
    EXPECT_EQ(h.Call("LoginWithCustomID", body, "", "10.0.0.1").status, 200);
}

TEST_P(SignInTest, SignInCarriesTheCombinedInformationAskedFor) {
    ApiHarness h(GetParam());
    const auto guest = h.Guest("device-info");
    h.Ok("UpdateUserTitleDisplayName", {{"DisplayName", "Runner"}}, guest.ticket);
    h.Ok("LinkCustomID", {{"CustomId", "remember-me"}}, guest.ticket);
    h.Upload(guest.ticket, 40, 3, 12, 1);
    const json info = {{"GetUserAccountInfo", true},
                       {"GetPlayerProfile", true},
                       {"GetPlayerStatistics", true},
                       {"PlayerStatisticNames", {"PlayerBestScore"}},
                       {"ProfileConstraints", {{"ShowDisplayName", true}, {"ShowStatistics", true}}}};
    const json d = h.Ok("LoginWithCustomID",
                        {{"TitleId", "DRONVIK"}, {"CustomId", "remember-me"}, {"InfoRequestParameters", info}});
    const json& p = d["InfoResultPayload"];
    EXPECT_EQ(p["AccountInfo"]["PlayFabId"], guest.playerId);
    EXPECT_EQ(p["AccountInfo"]["CustomIdInfo"]["CustomId"], "remember-me");
    EXPECT_EQ(p["AccountInfo"]["AndroidDeviceInfo"]["AndroidDeviceId"], "device-info");
    EXPECT_EQ(p["AccountInfo"]["TitleInfo"]["DisplayName"], "Runner");
    EXPECT_EQ(p["PlayerProfile"]["DisplayName"], "Runner");
    EXPECT_EQ(p["PlayerProfile"]["Statistics"].size(), 4u);
    ASSERT_EQ(p["PlayerStatistics"].size(), 1u);
    EXPECT_EQ(p["PlayerStatistics"][0]["StatisticName"], "PlayerBestScore");
    EXPECT_EQ(p["PlayerStatistics"][0]["Value"], 40);

    json refused = info;
    refused["ProfileConstraints"] = {{"ShowLinkedAccounts", true}};
    EXPECT_EQ(h.ErrorOf("LoginWithCustomID",
                        {{"TitleId", "DRONVIK"}, {"CustomId", "remember-me"}, {"InfoRequestParameters", refused}}),
              "RequestViewConstraintParamsNotAllowed");
}

// A verifier standing in for the social network.
class FakeVerifier : public SocialVerifier {
public:
    Outcome Verify(std::string_view token) override {
        if (token.starts_with("good-")) return {Result::Verified, std::string(token.substr(token.size() - 1)), ""};
        if (token == "down") return {Result::Unreachable, "", "timed out"};
        return {Result::Rejected, "", "not valid"};
    }
};

TEST_P(SignInTest, SocialSignInNeedsAVerifiedToken) {
    {
        ApiHarness none(GetParam());
        const json r = none.Json("LoginWithFacebook",
                                 {{"TitleId", "DRONVIK"}, {"AccessToken", "good-1"}, {"CreateAccount", true}});
        EXPECT_EQ(r["error"], "FacebookAPIError");
        EXPECT_NE(r["errorMessage"].get<std::string>().find("not set up"), std::string::npos) << r;
    }
    ApiHarness h(GetParam(), testing::TestConfig(), std::make_unique<FakeVerifier>());
    const json first =
        h.Ok("LoginWithFacebook", {{"TitleId", "DRONVIK"}, {"AccessToken", "good-aaa-7"}, {"CreateAccount", true}});
    EXPECT_TRUE(first["NewlyCreated"].get<bool>());
    // Another token of the same user is the same account.
    EXPECT_EQ(h.Ok("LoginWithFacebook", {{"TitleId", "DRONVIK"}, {"AccessToken", "good-bbb-7"}})["PlayFabId"],
              first["PlayFabId"]);
    EXPECT_EQ(
        h.ErrorOf("LoginWithFacebook", {{"TitleId", "DRONVIK"}, {"AccessToken", "forged"}, {"CreateAccount", true}}),
        "InvalidFacebookToken");
    const ApiResponse down = h.Call("LoginWithFacebook", {{"TitleId", "DRONVIK"}, {"AccessToken", "down"}});
    EXPECT_EQ(down.status, 503);
    EXPECT_EQ(json::parse(down.body)["error"], "FacebookAPIError");
}

TEST_P(SignInTest, SessionTicketsExpireAfterADay) {
    ApiHarness h(GetParam());
    const auto guest = h.Guest("device-expiry");
    h.clock().Advance(std::chrono::hours(24) - std::chrono::seconds(1));
    EXPECT_EQ(h.Call("GetPlayerStatistics", json::object(), guest.ticket).status, 200);
    h.clock().Advance(std::chrono::seconds(1));
    const ApiResponse expired = h.Call("GetPlayerStatistics", json::object(), guest.ticket);
    EXPECT_EQ(expired.status, 401);
    EXPECT_EQ(json::parse(expired.body)["error"], "ExpiredAuthToken");
    EXPECT_EQ(h.ErrorOf("GetPlayerStatistics", json::object()), "NotAuthenticated");
    EXPECT_EQ(h.ErrorOf("GetPlayerStatistics", json::object(), std::string(64, 'a')), "InvalidSessionTicket");
    EXPECT_EQ(h.ErrorOf("GetPlayerStatistics", json::object(), std::string(100000, 'a')), "InvalidSessionTicket");
}

// The database keeps the ticket's hash and the password's argon2id hash, never the texts; the
// log never shows either, nor the remembered custom id.
TEST(SecretsTest, TicketsAndPasswordsAreNotKeptOrLogged) {
    testing::ServerLogCapture logs;
    auto config = testing::TestConfig();
    config.passwords = PasswordPolicy{};  // the real cost
    std::string file;
    std::string ticket;
    {
        ApiHarness h("sqlite", config);
        file = h.db().url().substr(7);
        const auto guest = h.Guest("device-secret");
        ticket = guest.ticket;
        h.Ok("AddUsernamePassword",
             {{"Username", "keeper"}, {"Email", "k@example.org"}, {"Password", "hunter2-hunter2"}}, guest.ticket);
        h.Ok("LinkCustomID", {{"CustomId", "remember-me-0f3c"}}, guest.ticket);
        h.ErrorOf("LoginWithEmailAddress",
                  {{"TitleId", "DRONVIK"}, {"Email", "k@example.org"}, {"Password", "wrong-password"}});
        h.ErrorOf("GetPlayerStatistics", json::object(), "forged-ticket-text");
        auto export_ = h.store().ExportPlayer(guest.playerId);
        ASSERT_TRUE(export_);
        EXPECT_TRUE(export_->passwordHash.starts_with("$argon2id$v=19$m=19456,t=2,p=1$")) << export_->passwordHash;
        std::ifstream in(file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        std::ifstream wal(file + "-wal", std::ios::binary);
        bytes << wal.rdbuf();
        const std::string all = bytes.str();
        EXPECT_EQ(all.find(ticket), std::string::npos);
        EXPECT_NE(all.find(HashTicket(ticket)), std::string::npos);
        EXPECT_EQ(all.find("hunter2-hunter2"), std::string::npos);
    }
    const std::string lines = logs.All();
    for (const std::string& secret : {ticket, std::string("hunter2-hunter2"), std::string("wrong-password"),
                                      std::string("remember-me-0f3c"), std::string("forged-ticket-text")})
        EXPECT_EQ(lines.find(secret), std::string::npos) << secret;
}

}  // namespace
}  // namespace dv::server
