// Two servers on one PostgreSQL database: each follows the other's writes through the store's
// notification channel, so both boards show every upload and every deletion.

#include "server/ServerTestSupport.h"
#include "server/host/Server.h"

#include <thread>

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

// Waits for the other server's notification to arrive.
bool Eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 1000; ++i) {  // up to 10 s: a loaded machine delays the listener
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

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
    ASSERT_TRUE(Eventually([&] { return Board(b, tb).size() == 1; }));
    EXPECT_EQ(Board(b, tb)[0]["StatValue"], 70);

    const std::string id = Board(b, tb)[0]["PlayFabId"];
    ASSERT_TRUE(a.store().DeletePlayer(id));
    EXPECT_TRUE(Eventually([&] { return Board(b, tb).empty(); }));
}

}  // namespace
}  // namespace dv::server
