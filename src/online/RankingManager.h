#pragma once
// RankingManager: the leaderboard of best scores, in pages of 25 rows. The screen is filled
// only while the player is signed in; callers ask for the first page only then.
//
//   if (LoginWindowView::loggedIn) if (RankingManager* rm = RankingManager::instance) rm->GetLeaderboarder();

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <cstdint>
#include <string>

class RankingManager : public dv::Component {
public:
    static constexpr char LEADERBOARD_STAT[] = "PlayerBestScore";
    static constexpr int32_t PAGE_SIZE = 25;

    // The first live one wins; a destroyed one reads as absent.
    static dv::Ref<RankingManager> instance;

    dv::Ref<dv::GameObject> leaderboardPanel;
    dv::Ref<dv::GameObject> NotLoggedInWindow;
    int32_t StartPositionNumber = 0;
    bool loadedLeader = false;
    bool stopPages = false;
    int32_t PlayerPage = 0;
    int32_t lastPage = 0;
    int32_t pageStartAmount = 0;

    void Awake() override;

    // Hide the not-signed-in window and ask for the first page unless rows are loaded.
    void GetLeaderboarder();
    void OnErrorLeaderboard(const std::string& errorReport);
    // Remove all rows (sign-out).
    void CloseRankingPanel();
};
