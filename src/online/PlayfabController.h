#pragma once
// PlayfabController: keeps the player's four records on the game backend in step with the
// records kept here. Whenever the records are saved, after every sign-in and during the
// leaderboard's first load, it fetches the player's statistics, takes for each record the
// larger of the two sides (a larger value of the service becomes the game's record), and sends
// the four values to the server function "UpdatePlayerStats", which stores them.
//
// One lives for the whole process: the first becomes `instance` and survives scene loads; a
// later copy removes its own object. While the player is not signed in, CheckWitchStatToUpdate
// does nothing at all.
//
//   if (PlayfabController* pc = PlayfabController::instance) pc->CheckWitchStatToUpdate();
//
// A value of the service becomes a record only when it is one a run can reach: a whole number,
// not negative, within the server's own bounds (others are logged and left out). A statistic the
// service does not have (a new account) counts as nothing stored: this computer's record goes up,
// never the value of an earlier upload, which may have been another account's. An upload whose
// function failed inside the service's success reply is an error, never a success.

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/services/backend/BackendError.h"
#include "platform/services/backend/BackendModels.h"

#include <cstdint>
#include <string>

class PlayfabController : public dv::Component {
public:
    static constexpr char STAT_BEST_SCORE[] = "PlayerBestScore";
    static constexpr char STAT_TOTAL_INFECTED[] = "PlayerTotalInfectedCollected";
    static constexpr char STAT_BEST_RUN[] = "PlayerBestRun";
    static constexpr char STAT_BEST_INFECTIOUS[] = "PlayerBestInfectious";
    static constexpr char FUNCTION_UPDATE_STATS[] = "UpdatePlayerStats";
    // The largest value of each statistic a played run can give (the server refuses more).
    static constexpr int32_t MAX_BEST_SCORE = 100'000'000;
    static constexpr int32_t MAX_TOTAL_INFECTED = 2'000'000'000;
    static constexpr int32_t MAX_BEST_RUN = 10'000'000;
    static constexpr int32_t MAX_BEST_INFECTIOUS = 1'000'000;

    // The first live controller wins; a destroyed one reads as absent.
    static dv::Ref<PlayfabController> instance;

    int32_t bestScore = 0;
    int32_t totalInfectedCollected = 0;
    float bestRun = 0.0f;
    int32_t bestInfectious = 0;
    std::string pictureUrl;

    void Awake() override;

    // Fetch the statistics into the four fields only.
    void GetStats();
    // Fetch the statistics, take the larger side of each record, upload the four values.
    void CheckWitchStatToUpdate();
    void OnCheckWitchStatToUpdate(const dv::backend::GetPlayerStatisticsResult& result);
    void StartCloudUpdatePlayerStats();
    void OnCloudUpdateStats(const dv::backend::ExecuteCloudScriptResult& result);
    void OnErrorShared(const dv::backend::BackendError& error);
    // Remembers the address and shows the picture 0.1 s later. Nothing in the game calls it.
    void OnGetProfile(const std::string& url);
    void StartProfilePicture();
    dv::Routine SetProfilePicture(std::string url);
    void GetAvatar() {}

    // A value of the service for `statistic` that may become a record; false for one no run
    // can give (and for an unknown statistic).
    static bool Plausible(const std::string& statistic, int64_t value);
};
