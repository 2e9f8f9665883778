// Leaderboards: 0-based positions, ties by the time the value was reached and then by player
// id, page bounds, profiles on the rows, the page around a player, and players removed from
// the board by another process.

#include "server/ServerTestSupport.h"

#include <algorithm>
#include <random>

namespace dv::server {
namespace {

using nlohmann::json;
using testing::ApiHarness;

class LeaderboardTest : public ::testing::TestWithParam<std::string> {};
INSTANTIATE_TEST_SUITE_P(Stores, LeaderboardTest, ::testing::ValuesIn(testing::StoreKinds()), testing::KindName);

json Page(ApiHarness& h, const std::string& ticket, int start, int count = 25, json extra = json::object()) {
    json body = {{"StatisticName", "PlayerBestScore"}, {"StartPosition", start}, {"MaxResultsCount", count}};
    body.update(extra);
    return h.Ok("GetLeaderboard", body, ticket)["Leaderboard"];
}

TEST_P(LeaderboardTest, EqualScoresRankByTimeReachedThenPlayerId) {
    ApiHarness h(GetParam());
    const auto early = h.Guest("early");
    h.Upload(early.ticket, 500);
    h.clock().Advance(std::chrono::seconds(1));
    const auto top = h.Guest("top");
    h.Upload(top.ticket, 900);
    // Two players reach 500 at the same moment, after `early`: their ids decide.
    const auto x = h.Guest("same-time-x");
    const auto y = h.Guest("same-time-y");
    h.Upload(x.ticket, 500);
    h.Upload(y.ticket, 500);
    h.clock().Advance(std::chrono::seconds(1));
    // Sending the same value again later does not move `early` behind them.
    h.Upload(early.ticket, 500);

    const json board = Page(h, top.ticket, 0);
    ASSERT_EQ(board.size(), 4u);
    const auto [first, second] = std::minmax(x.playerId, y.playerId);
    const std::vector<std::string> want = {top.playerId, early.playerId, first, second};
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(board[i]["PlayFabId"], want[i]) << i;
        EXPECT_EQ(board[i]["Position"], i);
    }
    EXPECT_EQ(board[0]["StatValue"], 900);

    // Raising a score takes the time it was reached: `x` now leads the 600s alone.
    h.Upload(x.ticket, 600);
    EXPECT_EQ(Page(h, top.ticket, 1, 1)[0]["PlayFabId"], x.playerId);
}

TEST_P(LeaderboardTest, PagesMatchASortOfTheBoardAndStayInBounds) {
    ApiHarness h(GetParam());
    std::mt19937 rng(7);
    struct Row {
        int score;
        int64_t at;
        std::string id;
    };
    std::vector<Row> rows;
    std::string ticket;
    for (int i = 0; i < 60; ++i) {
        const auto p = h.Guest("bulk-" + std::to_string(i));
        const int score = static_cast<int>(rng() % 20);  // many ties
        h.Upload(p.ticket, score);
        rows.push_back({score, h.clock().NowMicros(), p.playerId});
        ticket = p.ticket;
        h.clock().Advance(std::chrono::milliseconds(rng() % 3));  // some at the same instant
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.score != b.score) return a.score > b.score;
        if (a.at != b.at) return a.at < b.at;
        return a.id < b.id;
    });
    std::vector<std::string> seen;
    for (int start = 0; start < 60; start += 25)
        for (const auto& e : Page(h, ticket, start)) seen.push_back(e["PlayFabId"]);
    ASSERT_EQ(seen.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(seen[i], rows[i].id) << i;

    EXPECT_EQ(Page(h, ticket, 59).size(), 1u);
    EXPECT_TRUE(Page(h, ticket, 60).empty());
    EXPECT_TRUE(Page(h, ticket, INT32_MAX).empty());
    EXPECT_EQ(
        h.Ok("GetLeaderboard", {{"StatisticName", "PlayerBestScore"}, {"StartPosition", 0}}, ticket)["Leaderboard"]
            .size(),
        10u);  // the default page
    EXPECT_EQ(Page(h, ticket, 0, 100).size(), 60u);
    for (const json& bad :
         {json{{"StartPosition", -1}}, json{{"MaxResultsCount", 0}}, json{{"MaxResultsCount", 101}},
          json{{"StartPosition", 1e30}}, json{{"StartPosition", "0"}}, json{{"StartPosition", nullptr}}}) {
        json body = {{"StatisticName", "PlayerBestScore"}, {"StartPosition", 0}};
        body.update(bad);
        EXPECT_EQ(h.ErrorOf("GetLeaderboard", body, ticket), "InvalidParams") << bad;
    }
    EXPECT_EQ(
        h.ErrorOf(
            "GetLeaderboard",
            {{"StatisticName", "PlayerBestScore"}, {"StartPosition", 0}, {"UseSpecificVersion", true}, {"Version", 3}},
            ticket),
        "LeaderboardVersionNotAvailable");
    EXPECT_TRUE(
        h.Ok("GetLeaderboard", {{"StatisticName", "NoSuchStatistic"}, {"StartPosition", 0}}, ticket)["Leaderboard"]
            .empty());
}

TEST_P(LeaderboardTest, RowsCarryNameAndTheProfileAskedFor) {
    ApiHarness h(GetParam());
    const auto p = h.Guest("named");
    h.Ok("UpdateUserTitleDisplayName", {{"DisplayName", "Named Runner"}}, p.ticket);
    h.Ok("UpdateAvatarUrl", {{"ImageUrl", "https://img.example.org/p.png"}}, p.ticket);
    h.Upload(p.ticket, 33, 1, 2, 3);
    const json plain = Page(h, p.ticket, 0)[0];
    EXPECT_EQ(plain["DisplayName"], "Named Runner");
    EXPECT_EQ(plain["Profile"]["PlayerId"], p.playerId);
    EXPECT_EQ(plain["Profile"]["DisplayName"], "Named Runner");
    EXPECT_FALSE(plain["Profile"].contains("AvatarUrl"));
    const json full = Page(
        h, p.ticket, 0, 25,
        {{"ProfileConstraints", {{"ShowDisplayName", true}, {"ShowAvatarUrl", true}, {"ShowStatistics", true}}}})[0];
    EXPECT_EQ(full["Profile"]["AvatarUrl"], "https://img.example.org/p.png");
    EXPECT_EQ(full["Profile"]["Statistics"].size(), 4u);
    EXPECT_EQ(h.ErrorOf("GetLeaderboard",
                        {{"StatisticName", "PlayerBestScore"},
                         {"StartPosition", 0},
                         {"ProfileConstraints", {{"ShowContactEmailAddresses", true}}}},
                        p.ticket),
              "RequestViewConstraintParamsNotAllowed");
}

TEST_P(LeaderboardTest, PageAroundAPlayer) {
    ApiHarness h(GetParam());
    std::vector<testing::SignedIn> players;
    for (int i = 0; i < 60; ++i) {
        players.push_back(h.Guest("around-" + std::to_string(i)));
        h.Upload(players.back().ticket, 1000 - i);  // player i at position i
    }
    auto around = [&](const testing::SignedIn& as, json extra) {
        json body = {{"StatisticName", "PlayerBestScore"}, {"MaxResultsCount", 25}};
        body.update(extra);
        return h.Ok("GetLeaderboardAroundPlayer", body, as.ticket)["Leaderboard"];
    };
    const json mid = around(players[40], json::object());
    ASSERT_EQ(mid.size(), 25u);
    EXPECT_EQ(mid[0]["Position"], 28);
    EXPECT_EQ(mid[12]["PlayFabId"], players[40].playerId);
    // Near the end the page stays full; near the top it starts at 0.
    const json end = around(players[59], json::object());
    EXPECT_EQ(end[0]["Position"], 35);
    EXPECT_EQ(end[24]["PlayFabId"], players[59].playerId);
    EXPECT_EQ(around(players[2], json::object())[0]["Position"], 0);
    // Another player's page, and a player without the statistic (position 0 by the service's rule).
    EXPECT_EQ(around(players[0], {{"PlayFabId", players[40].playerId}})[12]["Position"], 40);
    const auto newcomer = h.Guest("no-score");
    EXPECT_EQ(around(newcomer, json::object())[0]["Position"], 0);
    EXPECT_EQ(h.ErrorOf("GetLeaderboardAroundPlayer",
                        {{"StatisticName", "PlayerBestScore"}, {"PlayFabId", "0000000000000000"}}, newcomer.ticket),
              "AccountNotFound");
}

// A player deleted by an admin command of another process is dropped from the next page.
TEST_P(LeaderboardTest, DeletedPlayersLeaveTheBoard) {
    ApiHarness h(GetParam());
    const auto gone = h.Guest("gone");
    const auto stays = h.Guest("stays");
    h.Upload(gone.ticket, 10);
    h.Upload(stays.ticket, 5);
    ASSERT_EQ(Page(h, stays.ticket, 0).size(), 2u);
    ASSERT_TRUE(h.store().DeletePlayer(gone.playerId));
    const json board = Page(h, stays.ticket, 0);
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0]["PlayFabId"], stays.playerId);
    EXPECT_EQ(board[0]["Position"], 0);
    EXPECT_EQ(h.ErrorOf("GetPlayerStatistics", json::object(), gone.ticket), "InvalidSessionTicket");
}

}  // namespace
}  // namespace dv::server
