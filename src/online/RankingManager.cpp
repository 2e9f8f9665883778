#include "online/RankingManager.h"

#include "online/InitStats.h"
#include "online/LoginWindowView.h"
#include "online/MainPlayerListing.h"
#include "online/PlayFabAuthService.h"
#include "online/PlayfabController.h"
#include "online/RankingListing.h"
#include "persistence/PrefKeys.h"
#include "platform/engine/ClassStatics.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/Text.h"
#include "platform/services/backend/BackendClient.h"
#include "platform/services/web/ImageDownloader.h"

#include <fmt/format.h>

#include <algorithm>

dv::Ref<RankingManager> RankingManager::instance;

namespace {
// A new engine starts without the previous one's values.
const dv::ClassStatics rankingManagerStatics([] { RankingManager::instance = nullptr; });

void SetActive(const dv::Ref<dv::GameObject>& go, bool active) {
    if (dv::GameObject* g = go) g->SetActive(active);
}
void SetLabel(const dv::Ref<dv::ui::Text>& label, const std::string& text) {
    if (dv::ui::Text* t = label) t->SetText(text);
}
std::string PlayerOf(const dv::backend::PlayerLeaderboardEntry& entry) {
    return entry.Profile && !entry.Profile->PlayerId.empty() ? entry.Profile->PlayerId : entry.PlayFabId;
}
// A player who never set a display name (a guest, an e-mail account) still gets a name.
std::string NameOf(const dv::backend::PlayerLeaderboardEntry& entry) {
    if (!entry.DisplayName.empty()) return entry.DisplayName;
    if (entry.Profile && !entry.Profile->DisplayName.empty()) return entry.Profile->DisplayName;
    return "Runner " + PlayerOf(entry).substr(0, 4);
}
dv::backend::PlayerProfileViewConstraints ProfileFields() {
    dv::backend::PlayerProfileViewConstraints c;
    c.ShowAvatarUrl = true;
    c.ShowDisplayName = true;
    c.ShowStatistics = true;
    return c;
}
}  // namespace

void RankingManager::OnEnable() {
    RankingManager* live = instance;
    if (live && live != this) {
        dv::Destroy(gameObject());
        return;
    }
    instance = this;
}

void RankingManager::Start() { RefreshPaging(); }

bool RankingManager::Take(uint64_t generation) {
    if (generation != generation_) return false;  // a later request's answer is the one to show
    loading_ = false;
    return LoginWindowView::loggedIn;
}

// ---------------------------------------------------------------- requests

void RankingManager::GetLeaderboarder() {
    SetActive(NotLoggedInWindow, false);
    if (loadedLeader) return;
    // The first page is on its way already (the tab opened twice).
    if (loading_ && StartPositionNumber == 0) return;
    // The first page is the top of the board whatever start the scene or an earlier session left:
    // the paging state starts in step with the rows shown.
    StartPositionNumber = 0;
    pageStartAmount = 0;
    RequestPage(0);
}

void RankingManager::RequestPage(int32_t start) {
    const uint64_t generation = ++generation_;
    loading_ = true;
    failedStart_ = -1;
    failedAroundPlayer_ = false;
    shownPlayerId_ = PlayFabAuthService::PlayFabId();
    Show(View::LOADING);
    RefreshPaging();
    dv::backend::GetLeaderboardRequest request;
    request.StatisticName = LEADERBOARD_STAT;
    request.StartPosition = start;
    request.MaxResultsCount = PAGE_SIZE;
    request.ProfileConstraints = ProfileFields();
    dv::Ref<RankingManager> self = this;
    dv::BackendClient::Current().GetLeaderboard(
        request,
        [self, generation](const dv::backend::GetLeaderboardResult& result) {
            RankingManager* me = self;
            if (!me || !me->Take(generation)) return;
            me->OnGetLeaderboard(result);
        },
        [self, generation, start](const dv::backend::BackendError& error) {
            RankingManager* me = self;
            if (!me || !me->Take(generation)) return;
            me->failedStart_ = start;
            me->OnErrorLeaderboard(error);
        });
}

void RankingManager::OnGetLeaderboard(const dv::backend::GetLeaderboardResult& result) {
    SetActive(leaderboardPanel, true);
    const std::string& me = PlayFabAuthService::PlayFabId();
    for (const dv::backend::PlayerLeaderboardEntry& entry : result.Leaderboard) {
        dv::GameObject* copy = dv::Instantiate(listingPrefab, listingContainer.get());
        RankingListing* row = copy ? copy->GetComponent<RankingListing>() : nullptr;
        if (!row) continue;
        SetLabel(row->playerRank, fmt::format("#{}", entry.Position + 1));
        if (dv::ui::Text* name = row->playerNameText) name->richText = false;
        SetLabel(row->playerNameText, NameOf(entry));
        SetLabel(row->playerScoreText, fmt::format("{}", entry.StatValue));
        StartCoroutine(SetProfilePicture(entry, row));
        if (auto* button = copy->GetComponent<dv::ui::Button>()) {
            dv::Ref<RankingManager> self = this;
            dv::Ref<RankingListing> listing = row;
            button->onClick.AddListener([self, listing] {
                if (RankingManager* m = self)
                    if (RankingListing* l = listing) m->ShowStatsRank(*l);
            });
        }
        if (!me.empty() && PlayerOf(entry) == me) {
            row->mainPlayer = mainPlayerListing;
            row->SetMainPlayerStats();
            PlayerPage = entry.Position;
        }
        if (entry.StatValue <= 10 && !stopPages) {
            stopPages = true;
            lastPage = entry.Position - 5;
        }
    }
    loadedLeader = true;
    lastPageFull_ = result.Leaderboard.size() >= static_cast<size_t>(PAGE_SIZE);
    if (dv::ui::Button* b = playerRankButton) b->interactable = true;
    if (result.Leaderboard.empty())
        SetLabel(pageText, {});
    else
        SetLabel(pageText, fmt::format("{} - {}", result.Leaderboard.front().Position + 1,
                                       result.Leaderboard.back().Position + 1));
    Show(result.Leaderboard.empty() ? View::EMPTY : View::ROWS);
    RefreshPaging();
}

void RankingManager::OnErrorLeaderboard(const dv::backend::BackendError& error) {
    dv::Log::Error("leaderboard: {}", error.GenerateErrorReport());
    Show(View::ERROR);
    RefreshPaging();
}

void RankingManager::FailureCallback(const dv::backend::BackendError& error) {
    dv::Log::Warning("Something went wrong with your API call. Here's some debug information:");
    dv::Log::Error("{}", error.GenerateErrorReport());
}

void RankingManager::RetryLeaderboard() {
    if (loading_) return;
    if (failedAroundPlayer_) {
        PlayerPageOnLeaderboard();
        return;
    }
    const int32_t start = failedStart_ >= 0 ? failedStart_ : StartPositionNumber;
    StartPositionNumber = pageStartAmount = start;
    CloseRankingPanel();
    RequestPage(start);
}

// ---------------------------------------------------------------- paging

bool RankingManager::CanMoveNext() const {
    if (!loadedLeader || loading_ || StartPositionNumber != pageStartAmount) return false;
    return stopPages ? StartPositionNumber <= lastPage : lastPageFull_;
}

bool RankingManager::CanMovePrevious() const {
    return loadedLeader && !loading_ && StartPositionNumber == pageStartAmount && StartPositionNumber != 0;
}

void RankingManager::MoveNextPageOnLeaderboard() {
    if (!CanMoveNext()) return;
    StartPositionNumber += PAGE_SIZE;
    pageStartAmount = StartPositionNumber;
    CloseRankingPanel();
    RequestPage(StartPositionNumber);
}

void RankingManager::MovePreviousPageOnLeaderboard() {
    if (!CanMovePrevious()) return;
    StartPositionNumber = std::max(0, StartPositionNumber - PAGE_SIZE);
    pageStartAmount = StartPositionNumber;
    CloseRankingPanel();
    RequestPage(StartPositionNumber);
}

void RankingManager::PlayerPageOnLeaderboard() {
    if (StartPositionNumber != pageStartAmount || loading_) return;
    if (dv::ui::Button* b = playerRankButton) b->interactable = false;
    // The player's own position comes from the service: the row need not have been seen.
    const uint64_t generation = ++generation_;
    loading_ = true;
    failedStart_ = -1;
    failedAroundPlayer_ = false;
    Show(View::LOADING);
    RefreshPaging();
    dv::backend::GetLeaderboardAroundPlayerRequest request;
    request.StatisticName = LEADERBOARD_STAT;
    request.MaxResultsCount = 1;
    dv::Ref<RankingManager> self = this;
    dv::BackendClient::Current().GetLeaderboardAroundPlayer(
        request,
        [self, generation](const dv::backend::GetLeaderboardAroundPlayerResult& result) {
            RankingManager* me = self;
            if (!me || !me->Take(generation)) return;
            const std::string& player = PlayFabAuthService::PlayFabId();
            for (const auto& entry : result.Leaderboard)
                if (PlayerOf(entry) == player) me->PlayerPage = entry.Position;
            me->StartPositionNumber = std::max(0, me->PlayerPage - 3);
            me->pageStartAmount = me->StartPositionNumber;
            me->CloseRankingPanel();
            me->RequestPage(me->StartPositionNumber);
        },
        [self, generation](const dv::backend::BackendError& error) {
            RankingManager* me = self;
            if (!me || !me->Take(generation)) return;
            me->failedAroundPlayer_ = true;
            me->OnErrorLeaderboard(error);
        });
}

void RankingManager::CloseRankingPanel() {
    bool removed = false;
    if (dv::Transform* container = listingContainer) {
        const std::vector<dv::Transform*> rows = container->children();
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
            dv::GameObject* row = (*it)->gameObject();
            if (row->destroyRequested()) continue;
            row->SetActive(false);  // gone from the list at once; freed at the end of the frame
            dv::Destroy(row);
            removed = true;
        }
    }
    if (removed) loadedLeader = false;
    Show(View::NONE);
}

void RankingManager::ForgetPlayer() {
    ++generation_;
    loading_ = false;
    failedStart_ = -1;
    failedAroundPlayer_ = false;
    PlayerPage = 0;
    StartPositionNumber = 0;
    pageStartAmount = 0;
    shownPlayerId_.clear();
    if (MainPlayerListing* own = mainPlayerListing) own->Clear();
    if (dv::ui::Button* b = playerRankButton) b->interactable = false;
    SetLabel(pageText, {});
    Show(View::NONE);
    RefreshPaging();
}

void RankingManager::Show(View view) {
    SetActive(loadingState, view == View::LOADING);
    SetActive(emptyState, view == View::EMPTY);
    SetActive(errorState, view == View::ERROR);
}

void RankingManager::RefreshPaging() {
    if (dv::ui::Button* b = nextPageButton) b->interactable = CanMoveNext();
    if (dv::ui::Button* b = previousPageButton) b->interactable = CanMovePrevious();
}

// ---------------------------------------------------------------- rows

void RankingManager::ShowStatsRank(RankingListing& listing) {
    InitStats* window = StatsWindow;
    if (!window) return;
    window->gameObject()->SetActive(true);
    auto text = [](const dv::Ref<dv::ui::Text>& label) { return label ? label->text() : std::string(); };
    if (dv::ui::Text* name = window->Playername) name->richText = false;
    SetLabel(window->Playername, text(listing.playerNameText));
    SetLabel(window->BestScore, text(listing.playerScoreText));
    if (dv::ui::Image* avatar = window->Avatar)
        if (dv::ui::Image* icon = listing.playerIcon) avatar->sprite = icon->sprite;
    SetLabel(window->Rank, text(listing.playerRank));
    // Nothing of another window's player may stay behind in the rows this one does not fill.
    for (const auto& label : {window->BestRun, window->BestBump, window->TotalKilledZombies}) SetLabel(label, {});
    window->CheckMedal();
}

dv::Routine RankingManager::SetProfilePicture(dv::backend::PlayerLeaderboardEntry player,
                                              dv::Ref<RankingListing> listing) {
    const std::string url = player.Profile ? player.Profile->AvatarUrl : std::string();
    if (url.empty()) co_return;  // no picture set: the row keeps its own
    dv::ImageRequest request = dv::ImageDownloader::Current().GetTexture(url);
    co_await request.operation();
    if (request.failed()) co_return;
    std::shared_ptr<dv::Sprite> sprite = dv::Sprite::Create(request.texture());
    if (RankingListing* row = listing)
        if (dv::ui::Image* icon = row->playerIcon) icon->sprite = sprite;
    if (PlayerOf(player) == PlayFabAuthService::PlayFabId() && LoginWindowView::loggedIn)
        if (MainPlayerListing* own = mainPlayerListing)
            if (dv::ui::Image* icon = own->playerIcon) icon->sprite = sprite;
}

// ---------------------------------------------------------------- the first load after a sign-in

void RankingManager::LoadFirstTime() {
    if (dv::Prefs::HasKey(dv::PREF_RANK_FIRST_TIME))
        StartCoroutine("UpdateStatsAndRankPartTwo", UpdateStatsAndRankPartTwo());
    else
        StartCoroutine("UpdateStatsAndRank", UpdateStatsAndRank());
}

dv::Routine RankingManager::UpdateStatsAndRank() {
    if (LoginWindowView* window = LoginWindowView::instance) SetActive(window->loadingRankText, true);
    co_await dv::WaitForSeconds(FIRST_LOAD_WAIT);
    if (PlayfabController* sync = PlayfabController::instance) {
        sync->GetStats();
        sync->CheckWitchStatToUpdate();
    }
    StartCoroutine("UpdateStatsAndRankPartTwo", UpdateStatsAndRankPartTwo());
}

dv::Routine RankingManager::UpdateStatsAndRankPartTwo() {
    co_await dv::WaitForSeconds(FIRST_LOAD_WAIT);
    if (LoginWindowView* window = LoginWindowView::instance) {
        SetActive(window->loadingRankText, false);
        SetActive(window->playerRankWindow, true);
        if (window->loggedFromRank) {
            window->loggedFromRank = false;
            GetLeaderboarder();
        }
    }
    dv::Prefs::SetInt(dv::PREF_RANK_FIRST_TIME, 1);
}
