// The client's requests on the wire and its reading of replies.

#include "platform/services/backend/BackendJson.h"

#include <gtest/gtest.h>

namespace dv::backend {
namespace {

using nlohmann::json;

TEST(BackendJsonTest, RequestsCarryTheWireNamesAndOnlyWhatIsSet) {
    LoginWithAndroidDeviceIDRequest r;
    r.TitleId = "DRONVIK";
    r.AndroidDeviceId = "abc";
    r.OS = "Linux";
    r.CreateAccount = true;
    GetPlayerCombinedInfoRequestParams info;
    info.GetPlayerProfile = true;
    info.ProfileConstraints = PlayerProfileViewConstraints{.ShowDisplayName = true};
    r.InfoRequestParameters = info;
    const json j = ToJson(r);
    EXPECT_EQ(j["TitleId"], "DRONVIK");
    EXPECT_EQ(j["AndroidDeviceId"], "abc");
    EXPECT_EQ(j["OS"], "Linux");
    EXPECT_FALSE(j.contains("AndroidDevice"));  // empty optional text is left out
    EXPECT_FALSE(j.contains("CustomTags"));
    EXPECT_EQ(j["CreateAccount"], true);
    EXPECT_EQ(j["InfoRequestParameters"]["GetPlayerProfile"], true);
    EXPECT_EQ(j["InfoRequestParameters"]["GetUserAccountInfo"], false);
    EXPECT_EQ(j["InfoRequestParameters"]["ProfileConstraints"]["ShowDisplayName"], true);

    // What a call must carry goes even when empty: the service answers for it.
    EXPECT_EQ(ToJson(LoginWithEmailAddressRequest{}), json({{"TitleId", ""}, {"Email", ""}, {"Password", ""}}));

    ExecuteCloudScriptRequest call;
    call.FunctionName = "UpdatePlayerStats";
    call.FunctionParameter = {{"playerBestRun", 123.0}};
    call.GeneratePlayStreamEvent = true;
    EXPECT_EQ(ToJson(call), json({{"FunctionName", "UpdatePlayerStats"},
                                  {"FunctionParameter", {{"playerBestRun", 123.0}}},
                                  {"GeneratePlayStreamEvent", true}}));
}

TEST(BackendJsonTest, RepliesAreReadStrictlyByTypeAndLeniently) {
    const json data = {{"Leaderboard",
                        {{{"PlayFabId", "A"},
                          {"StatValue", 10},
                          {"Position", 0},
                          {"Profile", {{"PlayerId", "A"}, {"AvatarUrl", "https://x"}}}},
                         {{"PlayFabId", "B"}, {"StatValue", 9}, {"Position", 1}, {"DisplayName", "Bee"}}}},
                       {"Version", 0},
                       {"SomethingNew", {1, 2, 3}}};
    const auto r = FromJson<GetLeaderboardResult>(data);
    ASSERT_EQ(r.Leaderboard.size(), 2u);
    EXPECT_EQ(r.Leaderboard[0].Profile->AvatarUrl, "https://x");
    EXPECT_FALSE(r.Leaderboard[1].Profile);
    EXPECT_EQ(r.Leaderboard[1].DisplayName, "Bee");
    EXPECT_EQ(r.Leaderboard[1].Position, 1);

    for (const json& bad :
         {json{{"Leaderboard", "no"}}, json{{"Leaderboard", {{{"Position", "0"}}}}},
          json{{"Leaderboard", {{{"StatValue", 3000000000LL}}}}}, json{{"Version", 1.5}}, json("text")})
        EXPECT_THROW(FromJson<GetLeaderboardResult>(bad), JsonShapeError) << bad;
    // Round trip of a result, as the scripted double queues them.
    LoginResult login{.PlayFabId = "P", .SessionTicket = "T", .NewlyCreated = true};
    EXPECT_EQ(FromJson<LoginResult>(ToJson(login)).SessionTicket, "T");
}

}  // namespace
}  // namespace dv::backend
