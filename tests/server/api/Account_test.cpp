// Account calls: user name and password on a guest account, custom ids and device ids linked
// and unlinked, and the display name and avatar of the profile.

#include "server/ServerTestSupport.h"

namespace dv::server {
namespace {

using nlohmann::json;
using testing::ApiHarness;

class AccountTest : public ::testing::TestWithParam<std::string> {};
INSTANTIATE_TEST_SUITE_P(Stores, AccountTest, ::testing::ValuesIn(testing::StoreKinds()), testing::KindName);

// Registration as the game does it: a guest account gets a user name (its own player id when the
// player gave none), an e-mail address and a password, and then signs in by e-mail.
TEST_P(AccountTest, RegistrationOnTopOfTheGuestAccount) {
    ApiHarness h(GetParam());
    const auto guest = h.Guest("phone-1");
    const json added =
        h.Ok("AddUsernamePassword",
             {{"Username", guest.playerId}, {"Email", "a@example.org"}, {"Password", "pass-word"}}, guest.ticket);
    EXPECT_EQ(added["Username"], guest.playerId);
    EXPECT_EQ(h.Ok("LoginWithEmailAddress",
                   {{"TitleId", "DRONVIK"}, {"Email", "a@example.org"}, {"Password", "pass-word"}})["PlayFabId"],
              guest.playerId);
    EXPECT_EQ(h.ErrorOf("AddUsernamePassword",
                        {{"Username", "again"}, {"Email", "b@example.org"}, {"Password", "pass-word"}}, guest.ticket),
              "AccountAlreadyLinked");

    const auto other = h.Guest("phone-2");
    // User names and e-mail addresses are unique whatever their case.
    EXPECT_EQ(
        h.ErrorOf("AddUsernamePassword",
                  {{"Username", guest.playerId}, {"Email", "c@example.org"}, {"Password", "pass-word"}}, other.ticket),
        "UsernameNotAvailable");
    EXPECT_EQ(h.ErrorOf("AddUsernamePassword",
                        {{"Username", "other"}, {"Email", "A@EXAMPLE.ORG"}, {"Password", "pass-word"}}, other.ticket),
              "EmailAddressNotAvailable");
}

TEST_P(AccountTest, RegistrationRulesNameTheField) {
    ApiHarness h(GetParam());
    const auto guest = h.Guest("phone-rules");
    struct Case {
        json body;
        const char* field;
    };
    const json ok = {{"Username", "runner"}, {"Email", "r@example.org"}, {"Password", "123456"}};
    auto with = [&](const char* key, json value) {
        json b = ok;
        b[key] = std::move(value);
        return b;
    };
    const Case cases[] = {
        {with("Username", "ab"), "Username"},                  // 2 characters
        {with("Username", std::string(21, 'a')), "Username"},  // 21 characters
        {with("Username", "two words"), "Username"},
        {with("Password", "12345"), "Password"},                // 5 characters
        {with("Password", std::string(101, 'p')), "Password"},  // 101 characters
        {with("Email", "r@example"), "Email"},
        {with("Email", "r example.org"), "Email"},
        {with("Email", 42), "Email"},
    };
    for (const Case& c : cases) {
        const json r = h.Json("AddUsernamePassword", c.body, guest.ticket);
        EXPECT_EQ(r["error"], "InvalidParams") << c.body;
        EXPECT_TRUE(r.contains("errorDetails") && r["errorDetails"].contains(c.field)) << r;
    }
    // The limits themselves are allowed: 3 and 20 characters, 6 and 100.
    EXPECT_EQ(h.Call("AddUsernamePassword", with("Password", std::string(100, 'p')), guest.ticket).status, 200);
}

TEST_P(AccountTest, CustomIdsLinkAndMoveOnlyWithForce) {
    ApiHarness h(GetParam());
    const auto a = h.Guest("phone-a");
    const auto b = h.Guest("phone-b");
    const json signIn = {{"TitleId", "DRONVIK"}, {"CustomId", "remembered-1"}};
    h.Ok("LinkCustomID", {{"CustomId", "remembered-1"}}, a.ticket);
    EXPECT_EQ(h.Ok("LoginWithCustomID", signIn)["PlayFabId"], a.playerId);
    EXPECT_EQ(h.ErrorOf("LinkCustomID", {{"CustomId", "remembered-1"}}, b.ticket), "LinkedIdentifierAlreadyClaimed");
    h.Ok("LinkCustomID", {{"CustomId", "remembered-1"}, {"ForceLink", true}}, b.ticket);
    EXPECT_EQ(h.Ok("LoginWithCustomID", signIn)["PlayFabId"], b.playerId);

    // A player keeps one custom id: a new remember-me id replaces the old one.
    h.Ok("LinkCustomID", {{"CustomId", "remembered-2"}}, b.ticket);
    EXPECT_EQ(h.ErrorOf("LoginWithCustomID", signIn), "AccountNotFound");
    EXPECT_EQ(h.Ok("LoginWithCustomID", {{"TitleId", "DRONVIK"}, {"CustomId", "remembered-2"}})["PlayFabId"],
              b.playerId);
}

TEST_P(AccountTest, UnlinkingDeviceIds) {
    ApiHarness h(GetParam());
    const auto player = h.Guest("old-phone");
    // A second device of the same player (linked as another server or an import would).
    const int64_t seq = h.store().FindPlayerById(player.playerId)->seq;
    h.clock().Advance(std::chrono::seconds(1));
    h.store().LinkIdentity(seq, IdentityKind::AndroidDevice, "tablet", false, h.clock().NowMicros());
    auto signIn = [&](const char* device) {
        return h.Call("LoginWithAndroidDeviceID", {{"TitleId", "DRONVIK"}, {"AndroidDeviceId", device}}).status;
    };
    h.clock().Advance(std::chrono::seconds(1));
    EXPECT_EQ(signIn("tablet"), 200);
    h.Guest("someone-elses-phone");
    EXPECT_EQ(h.ErrorOf("UnlinkAndroidDeviceID", {{"AndroidDeviceId", "someone-elses-phone"}}, player.ticket),
              "DeviceNotLinked");

    // Without an id, the device signed in with last goes.
    h.Ok("UnlinkAndroidDeviceID", json::object(), player.ticket);
    EXPECT_EQ(signIn("tablet"), 400);
    EXPECT_EQ(signIn("old-phone"), 200);
    h.Ok("UnlinkAndroidDeviceID", {{"AndroidDeviceId", "old-phone"}}, player.ticket);
    EXPECT_EQ(signIn("old-phone"), 400);
    EXPECT_EQ(h.ErrorOf("UnlinkAndroidDeviceID", json::object(), player.ticket), "AccountNotLinked");
}

TEST_P(AccountTest, DisplayNamesAreCheckedAndUnique) {
    ApiHarness h(GetParam());
    const auto a = h.Guest("name-a");
    const auto b = h.Guest("name-b");
    EXPECT_EQ(h.Ok("UpdateUserTitleDisplayName", {{"DisplayName", "Zed"}}, a.ticket)["DisplayName"], "Zed");
    EXPECT_EQ(h.Ok("UpdateUserTitleDisplayName", {{"DisplayName", "Zed"}}, a.ticket)["DisplayName"],
              "Zed");  // own name again
    EXPECT_EQ(h.ErrorOf("UpdateUserTitleDisplayName", {{"DisplayName", "zED"}}, b.ticket), "NameNotAvailable");
    std::string twentyFiveAccented;
    for (int i = 0; i < 25; ++i) twentyFiveAccented += "\xC3\xA9";  // é: 25 characters, 50 bytes
    EXPECT_EQ(h.Call("UpdateUserTitleDisplayName", {{"DisplayName", twentyFiveAccented}}, b.ticket).status, 200);
    for (const json& bad :
         {json("ab"), json(std::string(26, 'x')), json("   "), json(" lead"), json("tab\there"), json(7)}) {
        const json r = h.Json("UpdateUserTitleDisplayName", {{"DisplayName", bad}}, b.ticket);
        EXPECT_EQ(r["error"], "InvalidParams") << bad;
        EXPECT_TRUE(r["errorDetails"].contains("DisplayName")) << r;
    }
    // Renaming frees the old name.
    h.Ok("UpdateUserTitleDisplayName", {{"DisplayName", "Zed the second"}}, a.ticket);
    EXPECT_EQ(h.Call("UpdateUserTitleDisplayName", {{"DisplayName", "ZED"}}, b.ticket).status, 200);
}

TEST_P(AccountTest, AvatarAddressesAreHttpsAndBounded) {
    ApiHarness h(GetParam());
    const auto a = h.Guest("avatar");
    h.Ok("UpdateAvatarUrl", {{"ImageUrl", "https://pictures.example.org/a.png"}}, a.ticket);
    h.Upload(a.ticket, 5);
    const json view = {{"ShowAvatarUrl", true}, {"ShowDisplayName", true}};
    auto avatar = [&] {
        const json page =
            h.Ok("GetLeaderboard",
                 {{"StatisticName", "PlayerBestScore"}, {"StartPosition", 0}, {"ProfileConstraints", view}}, a.ticket);
        return page["Leaderboard"][0]["Profile"].value("AvatarUrl", "");
    };
    EXPECT_EQ(avatar(), "https://pictures.example.org/a.png");
    for (const std::string& bad :
         std::vector<std::string>{"http://pictures.example.org/a.png", "javascript:alert(1)", "https:///nohost",
                                  "https://user@host/x", "https://" + std::string(1100, 'a')})
        EXPECT_EQ(h.ErrorOf("UpdateAvatarUrl", {{"ImageUrl", bad}}, a.ticket), "InvalidParams") << bad;
    EXPECT_EQ(avatar(), "https://pictures.example.org/a.png");
    h.Ok("UpdateAvatarUrl", {{"ImageUrl", ""}}, a.ticket);
    EXPECT_EQ(avatar(), "");
}

}  // namespace
}  // namespace dv::server
