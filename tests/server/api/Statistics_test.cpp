// Statistics: UpdatePlayerStats keeps each record at the larger of the stored and the sent
// value and refuses arguments no game could send; its failures come inside a success reply.

#include "server/ServerTestSupport.h"

#include <random>
#include <thread>

namespace dv::server {
namespace {

using nlohmann::json;
using testing::ApiHarness;

class StatisticsTest : public ::testing::TestWithParam<std::string> {};
INSTANTIATE_TEST_SUITE_P(Stores, StatisticsTest, ::testing::ValuesIn(testing::StoreKinds()), testing::KindName);

std::map<std::string, int> Stats(ApiHarness& h, const std::string& ticket) {
    std::map<std::string, int> out;
    const json data = h.Ok("GetPlayerStatistics", json::object(), ticket);
    for (const auto& s : data["Statistics"]) {
        EXPECT_EQ(s["Version"], 0);
        out[s["StatisticName"]] = s["Value"];
    }
    return out;
}

TEST_P(StatisticsTest, UploadsKeepTheLargerValueOfEachRecord) {
    ApiHarness h(GetParam());
    const auto p = h.Guest("stats");
    EXPECT_TRUE(Stats(h, p.ticket).empty());
    h.Upload(p.ticket, 100, 5, 50.0, 2);
    h.Upload(p.ticket, 80, 7, 60.0, 1);  // lower score and infectious, higher total and run
    const std::map<std::string, int> want = {{"PlayerBestScore", 100},
                                             {"PlayerTotalInfectedCollected", 7},
                                             {"PlayerBestRun", 60},
                                             {"PlayerBestInfectious", 2}};
    EXPECT_EQ(Stats(h, p.ticket), want);
    const json only = h.Ok("GetPlayerStatistics", {{"StatisticNames", {"PlayerBestRun"}}}, p.ticket);
    ASSERT_EQ(only["Statistics"].size(), 1u);
    EXPECT_EQ(only["Statistics"][0]["Value"], 60);
}

TEST_P(StatisticsTest, BadArgumentsFailInsideASuccessReply) {
    ApiHarness h(GetParam());
    const auto p = h.Guest("stats-bad");
    h.Upload(p.ticket, 10, 10, 10, 10);
    const json good = {{"playerBestScore", 20},
                       {"playerTotalInfectedCollected", 20},
                       {"playerBestRun", 20.0},
                       {"playerBestInfectious", 20}};
    auto with = [&](const char* key, json value) {
        json a = good;
        if (value.is_null())
            a.erase(key);
        else
            a[key] = std::move(value);
        return a;
    };
    const json cases[] = {
        with("playerBestScore", -1),
        with("playerBestScore", "20"),
        with("playerBestRun", 20.5),
        with("playerBestRun", 1e300),
        with("playerBestInfectious", nullptr),  // missing
        with("playerBestScore", 100'000'001),   // above any playable score
        with("playerTotalInfectedCollected", 99999999999999999999.0),
        json::array({1, 2, 3}),
        json("a text"),
    };
    for (const json& argument : cases) {
        const json d = h.Ok("ExecuteCloudScript",
                            {{"FunctionName", "UpdatePlayerStats"}, {"FunctionParameter", argument}}, p.ticket);
        ASSERT_TRUE(d.contains("Error")) << argument;
        EXPECT_EQ(d["Error"]["Error"], "JavascriptException");
        EXPECT_FALSE(d.contains("FunctionResult"));
    }
    for (const auto& [name, value] : Stats(h, p.ticket)) EXPECT_EQ(value, 10) << name;
    const json none = h.Ok("ExecuteCloudScript", {{"FunctionName", "NoSuchFunction"}}, p.ticket);
    EXPECT_EQ(none["Error"]["Error"], "CloudScriptNotFound");
}

TEST_P(StatisticsTest, TheUploadIsRecordedAsAnEventWhenAsked) {
    ApiHarness h(GetParam());
    const auto p = h.Guest("stats-event");
    h.Ok("ExecuteCloudScript",
         {{"FunctionName", "UpdatePlayerStats"},
          {"GeneratePlayStreamEvent", true},
          {"FunctionParameter",
           {{"playerBestScore", 1},
            {"playerTotalInfectedCollected", 1},
            {"playerBestRun", 1},
            {"playerBestInfectious", 1}}}},
         p.ticket);
    const auto data = h.store().ExportPlayer(p.playerId);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->events.size(), 1u);
    EXPECT_EQ(data->events[0].event.name, "player_executed_cloudscript");
}

// Uploads racing each other from many connections still leave the largest value sent.
TEST_P(StatisticsTest, ConcurrentUploadsKeepTheMaximum) {
    ApiHarness h(GetParam());
    const auto p = h.Guest("stats-race");
    std::atomic<int> best{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 rng(static_cast<unsigned>(t));
            for (int i = 0; i < 15; ++i) {
                const int v = static_cast<int>(rng() % 100000);
                const std::string body = json({{"FunctionName", "UpdatePlayerStats"},
                                               {"FunctionParameter",
                                                {{"playerBestScore", v},
                                                 {"playerTotalInfectedCollected", v},
                                                 {"playerBestRun", v},
                                                 {"playerBestInfectious", v}}}})
                                             .dump();
                const ApiResponse r = h.api().Handle({.call = "ExecuteCloudScript",
                                                      .body = body,
                                                      .authorization = p.ticket,
                                                      .contentType = "application/json",
                                                      .remoteAddress = "127.0.0.1"});
                if (r.status == 200) {
                    int seen = best.load();
                    while (v > seen && !best.compare_exchange_weak(seen, v)) {
                    }
                }
            }
        });
    }
    for (auto& t : threads) t.join();
    for (const auto& [name, value] : Stats(h, p.ticket)) EXPECT_EQ(value, best.load()) << name;
    const json page = h.Ok("GetLeaderboard", {{"StatisticName", "PlayerBestScore"}, {"StartPosition", 0}}, p.ticket);
    EXPECT_EQ(page["Leaderboard"][0]["StatValue"], best.load());
}

}  // namespace
}  // namespace dv::server
