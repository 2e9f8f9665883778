#pragma once
// PlayfabController: keeps the player's four records on the game backend in step with the
// records on the phone. One lives for the whole process: the first becomes `instance` and
// survives scene loads; a later copy removes its own object. While the player is not signed
// in, CheckWitchStatToUpdate does nothing at all.
//
//   if (PlayfabController* pc = PlayfabController::instance) pc->CheckWitchStatToUpdate();

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <cstdint>
#include <string>

class PlayfabController : public dv::Component {
public:
    static constexpr char STAT_BEST_SCORE[] = "PlayerBestScore";
    static constexpr char STAT_TOTAL_INFECTED[] = "PlayerTotalInfectedCollected";
    static constexpr char STAT_BEST_RUN[] = "PlayerBestRun";
    static constexpr char STAT_BEST_INFECTIOUS[] = "PlayerBestInfectious";
    static constexpr char FUNCTION_UPDATE_STATS[] = "UpdatePlayerStats";

    // The first live controller wins; a destroyed one reads as absent.
    static dv::Ref<PlayfabController> instance;

    int32_t bestScore = 0;
    int32_t totalInfectedCollected = 0;
    float bestRun = 0.0f;
    int32_t bestInfectious = 0;
    std::string pictureUrl;

    void Awake() override;

    // Fetch the statistics, take the larger side of each record, upload the four values.
    void CheckWitchStatToUpdate();
    // Fetch the statistics into the four fields only.
    void GetStats();
};
