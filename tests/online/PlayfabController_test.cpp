// The statistics sync on the scripted backend: the larger side of each record wins (a larger
// value of the service becomes the game's record), the upload carries the four values, values no
// run can give are left out, and an upload that failed inside a success reply is an error.
#include "online/PlayfabController.h"
#include "online/OnlineFixture.h"

namespace {

using dv::backend::ErrorCode;
using dv::backend::StatisticValue;
using dv::test::Error;

class StatsSyncTest : public dv::test::OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        gm = AddGameManager(false);
        Build([&] { sync = dv::GameObject::Create("PlayfabController")->AddComponent<PlayfabController>(); });
        Step();
        LoginWindowView::loggedIn = true;
        backend->QueueResult("LoginWithCustomID", dv::test::Login("P1"));
        backend->LoginWithCustomID({.CustomId = "x"}, nullptr, nullptr);  // a session for the calls
        Step();
    }
    void ServiceHas(std::vector<StatisticValue> stats) {
        backend->QueueResult("GetPlayerStatistics", dv::backend::GetPlayerStatisticsResult{.Statistics = stats});
    }
    // Runs one check and returns the upload's argument.
    nlohmann::json CheckAndUpload() {
        const size_t before = Sent("ExecuteCloudScript");
        sync->CheckWitchStatToUpdate();
        Step(2);
        const auto uploads = backend->Requests("ExecuteCloudScript");
        EXPECT_EQ(uploads.size(), before + 1);
        return uploads.empty() ? nlohmann::json() : uploads.back().body;
    }
    GameManager* gm = nullptr;
    PlayfabController* sync = nullptr;
};

TEST_F(StatsSyncTest, TheLargerSideOfEachRecordWins) {
    struct Case {
        const char* what;
        int32_t localScore;
        float localRun;
        int32_t serviceScore, serviceRun;
        int32_t uploadedScore;
        double uploadedRun;
        int32_t scoreAfter;
        float runAfter;
    };
    const Case cases[] = {
        {"local larger", 120, 123.7f, 100, 100, 120, 123.0, 120, 123.7f},
        {"equal: the service's value", 100, 100.0f, 100, 100, 100, 100.0, 100, 100.0f},
        {"service larger", 80, 99.5f, 100, 100, 100, 100.0, 100, 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gm->bestScore = c.localScore;
        gm->bestDistanceCovered = c.localRun;
        gm->totalInfectedCollected = 5;
        gm->bestInfectedCollected = 9;
        ServiceHas({{"PlayerBestScore", c.serviceScore},
                    {"PlayerBestRun", c.serviceRun},
                    {"PlayerTotalInfectedCollected", 40},
                    {"PlayerBestInfectious", 3},
                    {"SomethingElse", 7}});
        const nlohmann::json body = CheckAndUpload();
        EXPECT_EQ(body["FunctionName"], "UpdatePlayerStats");
        EXPECT_EQ(body["GeneratePlayStreamEvent"], true);
        const nlohmann::json& arg = body["FunctionParameter"];
        EXPECT_EQ(arg["playerBestScore"], c.uploadedScore);
        EXPECT_DOUBLE_EQ(arg["playerBestRun"].get<double>(), c.uploadedRun);
        EXPECT_EQ(arg["playerTotalInfectedCollected"], 40);
        EXPECT_EQ(arg["playerBestInfectious"], 9);
        EXPECT_EQ(gm->bestScore, c.scoreAfter);
        EXPECT_FLOAT_EQ(gm->bestDistanceCovered, c.runAfter);
        EXPECT_EQ(gm->totalInfectedCollected, 40);
        EXPECT_EQ(gm->bestInfectedCollected, 9);
    }
}

// A new account's reply holds no statistics: this computer's records go up, not the values of
// an earlier upload (another account's, signed out since).
TEST_F(StatsSyncTest, ANewAccountGetsThisComputersRecords) {
    gm->bestScore = 900;
    gm->bestDistanceCovered = 321.5f;
    ServiceHas({{"PlayerBestScore", 900}, {"PlayerBestRun", 321}});
    CheckAndUpload();  // the first account's upload
    gm->bestScore = 300;
    gm->bestDistanceCovered = 0.0f;
    ServiceHas({});
    const nlohmann::json arg = CheckAndUpload()["FunctionParameter"];
    EXPECT_EQ(arg["playerBestScore"], 300);
    EXPECT_DOUBLE_EQ(arg["playerBestRun"].get<double>(), 0.0);
    EXPECT_EQ(gm->bestScore, 300);
}

TEST_F(StatsSyncTest, ValuesNoRunCanGiveNeverBecomeRecords) {
    gm->bestScore = 50;
    gm->totalInfectedCollected = 10;
    gm->bestDistanceCovered = 12.0f;
    gm->bestInfectedCollected = 2;
    ServiceHas({{"PlayerBestScore", -5},
                {"PlayerTotalInfectedCollected", 2'000'000'001},
                {"PlayerBestRun", 10'000'001},
                {"PlayerBestInfectious", 1'000'000}});  // at the bound: taken
    dv::LogCapture log;
    const nlohmann::json arg = CheckAndUpload()["FunctionParameter"];
    EXPECT_EQ(log.Count(dv::LogLevel::WARNING), 3);
    EXPECT_EQ(gm->bestScore, 50);
    EXPECT_EQ(gm->totalInfectedCollected, 10);
    EXPECT_FLOAT_EQ(gm->bestDistanceCovered, 12.0f);
    EXPECT_EQ(gm->bestInfectedCollected, 1'000'000);
    EXPECT_EQ(arg["playerBestScore"], 50) << "left out: this computer's record goes up";

    // The fetch-only path takes the same care.
    ServiceHas({{"PlayerBestScore", -1}, {"PlayerBestRun", 77}});
    sync->GetStats();
    Step();
    EXPECT_EQ(sync->bestScore, 50) << "unchanged since the upload";
    EXPECT_FLOAT_EQ(sync->bestRun, 77.0f);
}

TEST_F(StatsSyncTest, AnUploadIsASuccessOnlyWhenTheFunctionSaysSo) {
    struct Case {
        const char* what;
        nlohmann::json reply;
        bool error;
    };
    const Case cases[] = {
        {"the function failed inside the success reply",
         {{"FunctionName", "UpdatePlayerStats"},
          {"Error", {{"Error", "JavascriptException"}, {"Message", "playerBestScore is out of bounds"}}}},
         true},
        {"no result at all", {{"FunctionName", "UpdatePlayerStats"}}, true},
        {"stored", {{"FunctionResult", {{"messageValue", "Statistics updated"}}}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ServiceHas({});
        backend->QueueData("ExecuteCloudScript", c.reply);
        dv::LogCapture log;
        sync->CheckWitchStatToUpdate();
        Step(3);
        EXPECT_EQ(log.Count(dv::LogLevel::ERROR), c.error ? 1 : 0);
        EXPECT_EQ(log.Contains(dv::LogLevel::INFO, "uploaded"), !c.error);
    }
}

TEST_F(StatsSyncTest, AFailedFetchUploadsNothingAndSignedOutSendsNothing) {
    backend->QueueError("GetPlayerStatistics", Error(ErrorCode::ServiceUnavailable));
    dv::LogCapture log;
    sync->CheckWitchStatToUpdate();
    Step(2);
    EXPECT_EQ(Sent("ExecuteCloudScript"), 0u);
    EXPECT_EQ(log.Count(dv::LogLevel::ERROR), 1);

    LoginWindowView::loggedIn = false;
    const size_t before = backend->AllRequests().size();
    sync->CheckWitchStatToUpdate();
    gm->SaveStats();  // every save asks the sync
    Step(2);
    EXPECT_EQ(backend->AllRequests().size(), before);
}

TEST_F(StatsSyncTest, ASaveOfTheRecordsStartsACheck) {
    gm->bestScore = 42;
    ServiceHas({{"PlayerBestScore", 7}});
    gm->SaveStats();
    Step(2);
    ASSERT_EQ(Sent("ExecuteCloudScript"), 1u);
    EXPECT_EQ(backend->Requests("ExecuteCloudScript")[0].body["FunctionParameter"]["playerBestScore"], 42);
}

}  // namespace
