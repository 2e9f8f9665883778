#pragma once
// RankingManager: the backend's leaderboard of best scores in pages of 25 rows. Each row shows
// the rank, the name, the score and the picture, with a medal for the top fifteen; the player's
// own row is highlighted and pinned (MainPlayerListing); "my rank" jumps to the page around the
// player; a pressed row opens its stats window. The screen is filled only while the player is
// signed in: callers ask for the first page only then, and after each sign-in LoadFirstTime
// waits for the statistics upload before the player's window is shown.
//
//   if (LoginWindowView::loggedIn) if (RankingManager* rm = RankingManager::instance) rm->GetLeaderboarder();
//
// Only the latest request's answer is taken, and only while signed in: a page asked for again,
// two quick presses of next or a sign-out in the middle of a load never mix rows, and an answer
// that comes after the manager is gone is dropped. While no last page is known, next works
// whenever the last page came back full. The screen shows one state at a time: loading, the
// rows, "no scores yet", or the error with a retry.
//
// Put it on an object that stays active (its routines and answers need a live object); the
// panel it fills may come and go.

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Routine.h"
#include "platform/services/backend/BackendError.h"
#include "platform/services/backend/BackendModels.h"

#include <cstdint>
#include <string>

namespace dv {
class GameObject;
class Transform;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace dv
class InitStats;
class MainPlayerListing;
class RankingListing;

class RankingManager : public dv::Component {
public:
    static constexpr char LEADERBOARD_STAT[] = "PlayerBestScore";
    static constexpr int32_t PAGE_SIZE = 25;
    // Seconds of game time each part of the first load waits.
    static constexpr double FIRST_LOAD_WAIT = 2.0;

    // The first live one wins; a later one removes its own object.
    static dv::Ref<RankingManager> instance;

    dv::Ref<dv::GameObject> leaderboardPanel;
    dv::Prefab listingPrefab;
    dv::Ref<dv::Transform> listingContainer;
    dv::Ref<InitStats> StatsWindow;
    dv::Ref<dv::GameObject> NotLoggedInWindow;
    dv::Ref<MainPlayerListing> mainPlayerListing;
    int32_t StartPositionNumber = 0;
    bool loadedLeader = false;
    bool stopPages = false;
    int32_t PlayerPage = 0;
    int32_t lastPage = 0;
    dv::Ref<dv::ui::Button> playerRankButton;
    float progress = 0.0f;
    int32_t pageStartAmount = 0;
    // What the screen shows while a page is on its way, when the board is empty, and when a
    // request failed (with a retry); the paging buttons and "26 - 50" over the rows.
    dv::Ref<dv::GameObject> loadingState;
    dv::Ref<dv::GameObject> emptyState;
    dv::Ref<dv::GameObject> errorState;
    dv::Ref<dv::ui::Button> nextPageButton;
    dv::Ref<dv::ui::Button> previousPageButton;
    dv::Ref<dv::ui::Text> pageText;

    void OnEnable() override;
    void Start() override;

    // Hides the not-signed-in window and asks for the first page unless rows are loaded.
    void GetLeaderboarder();
    void OnGetLeaderboard(const dv::backend::GetLeaderboardResult& result);
    void OnErrorLeaderboard(const dv::backend::BackendError& error);
    void MoveNextPageOnLeaderboard();
    void MovePreviousPageOnLeaderboard();
    void PlayerPageOnLeaderboard();
    // Removes every row.
    void CloseRankingPanel();
    void ShowStatsRank(RankingListing& listing);
    void LoadFirstTime();
    dv::Routine UpdateStatsAndRank();
    dv::Routine UpdateStatsAndRankPartTwo();
    dv::Routine SetProfilePicture(dv::backend::PlayerLeaderboardEntry player, dv::Ref<RankingListing> listing);
    void FailureCallback(const dv::backend::BackendError& error);
    // The error state's retry: asks again for the page that failed.
    void RetryLeaderboard();

    // Forgets the signed-in player: the pinned panel empties, the page goes back to the top and
    // no answer asked for until now is taken (a sign-out, or another account signed in).
    void ForgetPlayer();
    // The account the rows and the pinned panel were asked for.
    const std::string& shownPlayerId() const { return shownPlayerId_; }
    bool CanMoveNext() const;
    bool CanMovePrevious() const;

private:
    enum class View { NONE, LOADING, ROWS, EMPTY, ERROR };
    void RequestPage(int32_t start);
    void Show(View view);
    void RefreshPaging();
    // True when the answer of request `generation` is to be shown: it is the latest request's,
    // and the player is still signed in. The latest answer ends the loading either way.
    bool Take(uint64_t generation);

    uint64_t generation_ = 0;
    bool loading_ = false;
    bool lastPageFull_ = false;
    int32_t failedStart_ = -1;  // the page whose request failed; -1: none
    bool failedAroundPlayer_ = false;
    std::string shownPlayerId_;
};
