// The double the game's tests use, and the frame-loop delivery of the current client.

#include "platform/services/backend/ScriptedBackendClient.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace dv {
namespace {

using namespace dv::backend;

TEST(ScriptedBackendClientTest, QueuedRepliesRecordedRequestsAndHeldAnswers) {
    ScriptedBackendClient backend;
    backend.QueueResult("LoginWithCustomID", LoginResult{.PlayFabId = "P1", .SessionTicket = "T1"});
    backend.QueueError("LoginWithCustomID", BackendError::Make(ErrorCode::AccountNotFound, "User not found"));
    std::vector<std::string> seen;
    for (int i = 0; i < 3; ++i)
        backend.LoginWithCustomID(
            {.CustomId = "id"}, [&](const LoginResult& r) { seen.push_back("ok " + r.PlayFabId); },
            [&](const BackendError& e) { seen.push_back("error " + e.ErrorName); });
    EXPECT_TRUE(seen.empty()) << "answers come at the next delivery";
    backend.DeliverPending();
    EXPECT_EQ(seen, (std::vector<std::string>{"ok P1", "error AccountNotFound", "error ServiceUnavailable"}));
    ASSERT_EQ(backend.Requests("LoginWithCustomID").size(), 3u);
    EXPECT_EQ(backend.Requests("LoginWithCustomID")[0].body["CustomId"], "id");
    EXPECT_EQ(backend.Requests("LoginWithCustomID")[0].body["TitleId"], "DRONVIK");

    // Signed in by the first reply: later calls carry the ticket.
    EXPECT_TRUE(backend.IsClientLoggedIn());
    backend.Hold(true);
    backend.QueueData("GetLeaderboard", {{"Leaderboard", nlohmann::json::array()}, {"Version", 0}});
    bool answered = false;
    backend.GetLeaderboard(
        {.StatisticName = "PlayerBestScore"}, [&](const GetLeaderboardResult&) { answered = true; }, nullptr);
    EXPECT_TRUE(backend.AllRequests().back().withTicket);
    backend.DeliverPending();
    EXPECT_FALSE(answered) << "held";
    EXPECT_EQ(backend.InFlight(), 1);
    backend.Release();
    backend.DeliverPending();
    EXPECT_TRUE(answered);
}

class CurrentClientTest : public test::EngineFixture {};

TEST_F(CurrentClientTest, AnswersArriveInTheFrameLoop) {
    auto backend = std::make_shared<ScriptedBackendClient>();
    BackendClient::SetCurrent(backend);
    backend->QueueResult("LoginWithAndroidDeviceID", LoginResult{.PlayFabId = "P", .SessionTicket = "T"});
    int answers = 0;
    BackendClient::Current().LoginWithAndroidDeviceID(
        {.AndroidDeviceId = "d"}, [&](const LoginResult&) { ++answers; }, nullptr);
    EXPECT_EQ(answers, 0);
    Step();
    EXPECT_EQ(answers, 1);
    BackendClient::SetCurrent(nullptr);
}

}  // namespace
}  // namespace dv
