// Two servers on one PostgreSQL database: each follows the other's writes through the store's
// notification channel, so both boards show every upload, rename and deletion, and a deleted
// player's sessions end on both, although each server keeps profiles and sessions in memory.

#include "server/ServerTestSupport.h"
#include "server/host/Server.h"

#include <chrono>

namespace dv::server {
namespace {

using nlohmann::json;

json Call(Server& s, const std::string& call, const json& body, const std::string& ticket = "") {
    const std::string text = body.dump();
    return json::parse(s.api()
                           .Handle({.call = call,
                                    .body = text,
                                    .authorization = ticket,
                                    .contentType = "application/json",
                                    .remoteAddress = "127.0.0.1"})
                           .body);
}

std::string Guest(Server& s, const std::string& device) {
    return Call(
        s, "LoginWithAndroidDeviceID",
        {{"TitleId", "DRONVIK"}, {"AndroidDeviceId", device}, {"CreateAccount", true}})["data"]["SessionTicket"];
}

json Board(Server& s, const std::string& ticket) {
    return Call(s, "GetLeaderboard", {{"StatisticName", "PlayerBestScore"}, {"StartPosition", 0}},
                ticket)["data"]["Leaderboard"];
}

// b has handled every change committed so far (the store's marker came back through the channel).
void CaughtUp(Server& s) { ASSERT_TRUE(s.store().CatchUpWithChanges(std::chrono::minutes(2))); }

TEST(SharedBoardsTest, ServersOnOneDatabaseFollowEachOthersWrites) {
    if (!testing::PostgresUrl()) GTEST_SKIP() << "needs the test script's PostgreSQL cluster";
    testing::TestDatabase db("postgresql");
    ServerSettings settings;
    settings.database = db.url();
    settings.service = testing::TestConfig();
    settings.http.threads = 2;
    Server a(settings), b(settings);
    const std::string ta = Guest(a, "on-a"), tb = Guest(b, "on-b");
    ASSERT_TRUE(Board(b, tb).empty());  // b's board is loaded now, before a writes

    Call(a, "ExecuteCloudScript",
         {{"FunctionName", "UpdatePlayerStats"},
          {"FunctionParameter",
           {{"playerBestScore", 70},
            {"playerTotalInfectedCollected", 0},
            {"playerBestRun", 0},
            {"playerBestInfectious", 0}}}},
         ta);
    CaughtUp(b);
    ASSERT_EQ(Board(b, tb).size(), 1u);
    EXPECT_EQ(Board(b, tb)[0]["StatValue"], 70);
    EXPECT_FALSE(Board(b, tb)[0].contains("DisplayName"));  // b keeps the profile now

    ASSERT_EQ(Call(a, "UpdateUserTitleDisplayName", {{"DisplayName", "Renamed On A"}}, ta)["code"], 200);
    CaughtUp(b);
    EXPECT_EQ(Board(b, tb)[0]["DisplayName"], "Renamed On A");

    // b's own player, deleted through a: gone from b's board, and b's ticket for it ends.
    Call(b, "ExecuteCloudScript",
         {{"FunctionName", "UpdatePlayerStats"},
          {"FunctionParameter",
           {{"playerBestScore", 80},
            {"playerTotalInfectedCollected", 0},
            {"playerBestRun", 0},
            {"playerBestInfectious", 0}}}},
         tb);
    ASSERT_EQ(Board(b, tb).size(), 2u);
    const std::string idB = Board(b, tb)[0]["PlayFabId"];
    ASSERT_TRUE(a.store().DeletePlayer(idB));
    CaughtUp(b);
    EXPECT_EQ(Call(b, "GetPlayerStatistics", json::object(), tb)["error"], "InvalidSessionTicket");
    const json left = Board(b, ta);
    ASSERT_EQ(left.size(), 1u);
    const std::string id = left[0]["PlayFabId"];
    ASSERT_TRUE(a.store().DeletePlayer(id));
    CaughtUp(b);
    EXPECT_TRUE(Board(b, Guest(b, "third")).empty());
}

}  // namespace
}  // namespace dv::server
