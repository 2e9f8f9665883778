// The leaderboard on the scripted backend: a page's rows and the player's own, the paging rules
// (the design's edge cases and the full-page rule while no last page is known), "my rank" from
// the service, answers matched to their requests, medals, the stats window of a row, pictures,
// and the first load after a sign-in.
#include "online/RankingManager.h"
#include "online/InitStats.h"
#include "online/MainPlayerListing.h"
#include "online/OnlineFixture.h"
#include "online/PlayfabController.h"
#include "online/RankingListing.h"
#include "persistence/PrefKeys.h"
#include "platform/engine/ui/Ui.h"
#include "platform/render/Bitmap.h"
#include "platform/render/ImageCodec.h"

#include <functional>

namespace {

using dv::backend::ErrorCode;
using dv::backend::GetLeaderboardResult;
using dv::backend::PlayerLeaderboardEntry;

dv::ui::Text* TextOn(dv::Transform* parent, const std::string& name) {
    return dv::ui::RectTransform::Create(name, parent)->gameObject()->AddComponent<dv::ui::Text>();
}
dv::ui::Image* ImageOn(dv::Transform* parent, const std::string& name) {
    return dv::ui::RectTransform::Create(name, parent)->gameObject()->AddComponent<dv::ui::Image>();
}

std::shared_ptr<dv::Sprite> Picture(int w = 4, int h = 4) {
    return dv::Sprite::Create(std::make_shared<dv::Texture2D>(w, h));
}

struct Medals {
    MedalSprites gold, silver, bronze;
    Medals() {
        for (int i = 0; i < 5; ++i) {
            gold.push_back(Picture());
            silver.push_back(Picture());
            bronze.push_back(Picture());
        }
    }
};

// A page of the board: positions from `start`, `count` entries, values from `score`.
GetLeaderboardResult Page(
    int start, int count, const std::function<int(int)>& score,
    const std::function<std::string(int)>& id = [](int p) { return "P" + std::to_string(p); }) {
    GetLeaderboardResult page;
    for (int p = start; p < start + count; ++p) {
        PlayerLeaderboardEntry e;
        e.PlayFabId = id(p);
        e.DisplayName = "Player " + std::to_string(p);
        e.StatValue = score(p);
        e.Position = p;
        e.Profile = dv::backend::PlayerProfileModel{.PlayerId = id(p), .DisplayName = e.DisplayName};
        page.Leaderboard.push_back(e);
    }
    return page;
}
int High(int p) { return 100000 - p; }

class RankingTest : public dv::test::OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        AddGameManager(false);
        Build([&] {
            auto* root = dv::ui::RectTransform::Create("Board", nullptr);
            ranking = dv::GameObject::Create("RankingManager")->AddComponent<RankingManager>();
            ranking->listingContainer = dv::ui::RectTransform::Create("Rows", root->transform())->transform();
            ranking->listingPrefab = dv::Prefab("Row", [medals = medals, own = ownBackground](dv::GameObject& go) {
                dv::ui::RectTransform::Of(&go);
                auto* row = go.AddComponent<RankingListing>();
                row->playerRank = TextOn(go.transform(), "Rank");
                row->playerNameText = TextOn(go.transform(), "Name");
                row->playerScoreText = TextOn(go.transform(), "Score");
                row->playerIcon = ImageOn(go.transform(), "Avatar");
                row->normalbackground = ImageOn(go.transform(), "Background");
                row->rankOneImg = ImageOn(go.transform(), "Medal");
                row->rankOneImg->gameObject()->SetActive(false);
                row->mainPlayerBakcground = own;
                row->goldMedals = medals.gold;
                row->silverMedals = medals.silver;
                row->bronzeMedals = medals.bronze;
                go.AddComponent<dv::ui::Button>();
            });
            ranking->NotLoggedInWindow = prompt = dv::GameObject::Create("Prompt");
            ranking->leaderboardPanel = dv::GameObject::Create("Panel");
            ranking->leaderboardPanel->SetActive(false);
            auto* pinned = dv::ui::RectTransform::Create("Pinned", nullptr);
            own = pinned->gameObject()->AddComponent<MainPlayerListing>();
            own->playerRank = TextOn(pinned->transform(), "Rank");
            own->playerNameText = TextOn(pinned->transform(), "Name");
            own->playerScoreText = TextOn(pinned->transform(), "Score");
            own->playerIcon = ImageOn(pinned->transform(), "Avatar");
            own->rankOneImg = ImageOn(pinned->transform(), "Medal");
            own->goldMedals = medals.gold;
            own->silverMedals = medals.silver;
            own->bronzeMedals = medals.bronze;
            ranking->mainPlayerListing = own;
            auto* window = dv::ui::RectTransform::Create("Stats", nullptr);
            stats = window->gameObject()->AddComponent<InitStats>();
            for (auto* label : {&stats->Playername, &stats->Rank, &stats->BestScore, &stats->BestRun, &stats->BestBump,
                                &stats->TotalKilledZombies})
                *label = TextOn(window->transform(), "Label");
            stats->Avatar = ImageOn(window->transform(), "Avatar");
            stats->rankOneImg = ImageOn(window->transform(), "Medal");
            stats->goldMedals = medals.gold;
            stats->silverMedals = medals.silver;
            stats->bronzeMedals = medals.bronze;
            window->gameObject()->SetActive(false);
            ranking->StatsWindow = stats;
            ranking->playerRankButton =
                dv::ui::RectTransform::Create("MyRank", nullptr)->gameObject()->AddComponent<dv::ui::Button>();
            ranking->errorState = errorState = dv::GameObject::Create("Error");
            ranking->emptyState = emptyState = dv::GameObject::Create("Empty");
            ranking->loadingState = loadingState = dv::GameObject::Create("Loading");
        });
        Step();
        SignIn("ME");
    }
    void SignIn(const std::string& id) {
        backend->QueueResult("LoginWithCustomID", dv::test::Login(id));
        PlayFabAuthService::Instance().SetRememberMe(true);
        PlayFabAuthService::Instance().SetRememberMeId("11111111-2222-4333-8444-555555555555");
        PlayFabAuthService::Instance().Authenticate(Authtypes::EmailAndPassword);
        Step();
        LoginWindowView::loggedIn = true;
    }
    std::vector<RankingListing*> Rows() const {
        std::vector<RankingListing*> out;
        for (dv::Transform* t : ranking->listingContainer->children())
            if (!t->gameObject()->destroyRequested())
                if (auto* row = t->gameObject()->GetComponent<RankingListing>()) out.push_back(row);
        return out;
    }
    std::vector<int> Starts() const {
        std::vector<int> out;
        for (const auto& r : backend->Requests("GetLeaderboard")) out.push_back(r.body["StartPosition"]);
        return out;
    }
    // Asks for the first page and answers it.
    void ShowFirstPage(const GetLeaderboardResult& page) {
        backend->QueueResult("GetLeaderboard", page);
        ranking->GetLeaderboarder();
        Step(2);
    }

    Medals medals;
    std::shared_ptr<dv::Sprite> ownBackground = Picture();
    RankingManager* ranking = nullptr;
    MainPlayerListing* own = nullptr;
    InitStats* stats = nullptr;
    dv::GameObject *prompt = nullptr, *errorState = nullptr, *emptyState = nullptr, *loadingState = nullptr;
};

TEST_F(RankingTest, APageShowsItsRowsAndPinsThePlayersOwn) {
    ShowFirstPage(Page(0, 25, High, [](int p) { return p == 2 ? std::string("ME") : "P" + std::to_string(p); }));
    const auto request = backend->Requests("GetLeaderboard").at(0).body;
    EXPECT_EQ(request["StatisticName"], "PlayerBestScore");
    EXPECT_EQ(request["MaxResultsCount"], 25);
    EXPECT_EQ(request["ProfileConstraints"]["ShowDisplayName"], true);
    EXPECT_EQ(request["ProfileConstraints"]["ShowAvatarUrl"], true);
    EXPECT_FALSE(prompt->activeSelf());
    EXPECT_TRUE(ranking->leaderboardPanel->activeSelf());
    EXPECT_TRUE(ranking->loadedLeader);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[0]->playerRank->text(), "#1");
    EXPECT_EQ(rows[0]->playerNameText->text(), "Player 0");
    EXPECT_EQ(rows[0]->playerScoreText->text(), "100000");
    EXPECT_EQ(own->playerRank->text(), "#3");
    EXPECT_EQ(own->playerScoreText->text(), "99998");
    EXPECT_EQ(ranking->PlayerPage, 2);
    EXPECT_EQ(rows[2]->normalbackground->sprite, ownBackground);
    EXPECT_NE(rows[3]->normalbackground->sprite, ownBackground);
    EXPECT_FALSE(loadingState->activeSelf() || emptyState->activeSelf() || errorState->activeSelf());

    // Loaded: asking again sends nothing.
    ranking->GetLeaderboarder();
    EXPECT_EQ(Starts().size(), 1u);
}

TEST_F(RankingTest, MedalsForTheTopFifteenOnly) {
    ShowFirstPage(Page(0, 17, High));
    Step();  // rows show their medal in the frame after they were made
    const auto rows = Rows();
    for (int p = 0; p < 17; ++p) {
        SCOPED_TRACE(p);
        dv::ui::Image* medal = rows[static_cast<size_t>(p)]->rankOneImg;
        ASSERT_EQ(medal->gameObject()->activeSelf(), p < 15);
        if (p >= 15) continue;
        const MedalSprites& set = p < 5 ? medals.gold : p < 10 ? medals.silver : medals.bronze;
        EXPECT_EQ(medal->sprite, set[static_cast<size_t>(p % 5)]);
    }
    // The stats window of a row past fifteen hides the medal it showed before.
    rows[0]->GetComponent<dv::ui::Button>()->Press();
    EXPECT_TRUE(stats->rankOneImg->gameObject()->activeSelf());
    rows[16]->GetComponent<dv::ui::Button>()->Press();
    EXPECT_FALSE(stats->rankOneImg->gameObject()->activeSelf());
    EXPECT_EQ(MedalFor("#15 ", medals.gold, medals.silver, medals.bronze), nullptr) << "compared exactly";
}

TEST_F(RankingTest, ThePinnedPanelLosesAMedalTheRankNoLongerHas) {
    ShowFirstPage(Page(0, 25, High, [](int p) { return p == 2 ? std::string("ME") : "P" + std::to_string(p); }));
    EXPECT_TRUE(own->rankOneImg->gameObject()->activeSelf());
    // Later the player is twentieth.
    ranking->CloseRankingPanel();
    ShowFirstPage(Page(0, 25, High, [](int p) { return p == 19 ? std::string("ME") : "P" + std::to_string(p); }));
    EXPECT_EQ(own->playerRank->text(), "#20");
    EXPECT_FALSE(own->rankOneImg->gameObject()->activeSelf());
}

TEST_F(RankingTest, TheStatsWindowShowsTheRowAndNothingOfAnotherPlayer) {
    ShowFirstPage(Page(0, 3, High));
    stats->BestRun->SetText("1234 M");  // from a friend shown before
    stats->BestBump->SetText("56");
    auto* row = Rows()[1];
    row->GetComponent<dv::ui::Button>()->Press();
    EXPECT_TRUE(stats->gameObject()->activeSelf());
    EXPECT_EQ(stats->Playername->text(), "Player 1");
    EXPECT_EQ(stats->Rank->text(), "#2");
    EXPECT_EQ(stats->BestScore->text(), "99999");
    EXPECT_EQ(stats->Avatar->sprite, row->playerIcon->sprite);
    EXPECT_EQ(stats->BestRun->text(), "");
    EXPECT_EQ(stats->BestBump->text(), "");
}

TEST_F(RankingTest, NamesArePlainText) {
    GetLeaderboardResult page = Page(0, 1, High, [](int) { return std::string("ME"); });
    page.Leaderboard[0].DisplayName = "<sprite=1>Boss";
    ShowFirstPage(page);
    for (dv::ui::Text* name : {Rows()[0]->playerNameText.get(), own->playerNameText.get()}) {
        ASSERT_EQ(name->runs().size(), 1u);
        EXPECT_EQ(name->runs()[0].text, "<sprite=1>Boss");
    }
    Rows()[0]->GetComponent<dv::ui::Button>()->Press();
    EXPECT_EQ(stats->Playername->runs().size(), 1u);
}

// Next works while the page starts at or before lastPage, fixed by the first score of 10 or less
// (at its position minus 5); while none has been seen, whenever the last page came back full.
TEST_F(RankingTest, PagingFollowsTheLastPageRules) {
    struct Case {
        const char* what;
        std::function<int(int)> score;
        int players;
        std::vector<int> reachable;  // page starts next reaches, in order
    };
    const Case cases[] = {
        {"a 10 at position 12: lastPage 7", [](int p) { return p < 12 ? 1000 - p : 10; }, 200, {0, 25}},
        {"an 11 fixes nothing: full pages go on", [](int p) { return p < 12 ? 1000 - p : 11; }, 80, {0, 25, 50, 75}},
        {"no low score at all", High, 60, {0, 25, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        SetUp();
        auto answer = [&](int start) {
            const int count = std::max(0, std::min(25, c.players - start));
            backend->QueueResult("GetLeaderboard", Page(start, count, c.score));
        };
        answer(0);
        ranking->GetLeaderboarder();
        Step(2);
        std::vector<int> seen = {0};
        for (int i = 0; i < 8; ++i) {
            if (!ranking->CanMoveNext()) {
                ranking->MoveNextPageOnLeaderboard();  // does nothing
                break;
            }
            answer(ranking->StartPositionNumber + 25);
            ranking->MoveNextPageOnLeaderboard();
            Step(2);
            seen.push_back(ranking->StartPositionNumber);
        }
        EXPECT_EQ(seen, c.reachable);
        EXPECT_EQ(Starts(), c.reachable);
    }
}

TEST_F(RankingTest, PreviousAndMyRank) {
    ShowFirstPage(Page(0, 25, High));
    ranking->MovePreviousPageOnLeaderboard();
    EXPECT_EQ(Starts().size(), 1u) << "previous from 0 does nothing";

    // "My rank" asks the service where the player is, whether or not the row was seen.
    struct Case {
        int position;
        int start;
    };
    for (Case c : {Case{40, 37}, Case{2, 0}, Case{13, 10}}) {
        SCOPED_TRACE(c.position);
        dv::backend::GetLeaderboardAroundPlayerResult around;
        around.Leaderboard = Page(c.position, 1, High, [](int) { return std::string("ME"); }).Leaderboard;
        backend->QueueResult("GetLeaderboardAroundPlayer", around);
        backend->QueueResult("GetLeaderboard", Page(c.start, 25, High, [&](int p) {
                                 return p == c.position ? std::string("ME") : "P" + std::to_string(p);
                             }));
        ranking->PlayerPageOnLeaderboard();
        EXPECT_FALSE(ranking->playerRankButton->interactable) << "until a page arrives";
        Step(3);
        EXPECT_EQ(Starts().back(), c.start);
        EXPECT_EQ(ranking->StartPositionNumber, c.start);
        EXPECT_TRUE(ranking->playerRankButton->interactable);
        const auto rows = Rows();
        ASSERT_EQ(rows.size(), 25u);
        EXPECT_EQ(rows[static_cast<size_t>(c.position - c.start)]->normalbackground->sprite, ownBackground);
    }
    // Previous from 10 goes to 0.
    backend->QueueResult("GetLeaderboard", Page(0, 25, High));
    ranking->MovePreviousPageOnLeaderboard();
    Step(2);
    EXPECT_EQ(Starts().back(), 0);
}

TEST_F(RankingTest, AnyStartTheSceneGaveStillPages) {
    Restart();
    SetUp();
    ranking->StartPositionNumber = 50;
    ShowFirstPage(Page(0, 25, High));
    EXPECT_EQ(Starts(), std::vector<int>{0});
    EXPECT_TRUE(ranking->CanMoveNext());
    backend->QueueResult("GetLeaderboard", Page(25, 25, High));
    ranking->MoveNextPageOnLeaderboard();
    Step(2);
    EXPECT_EQ(Starts(), (std::vector<int>{0, 25}));
    EXPECT_TRUE(ranking->CanMovePrevious());
}

// Answers are matched to their requests: only the latest one's rows show, and none after a
// sign-out or once the manager is gone.
TEST_F(RankingTest, OnlyTheLatestAnswerWhileSignedIn) {
    backend->Hold(true);
    backend->QueueResult("GetLeaderboard", Page(0, 25, High));
    ranking->GetLeaderboarder();
    ranking->GetLeaderboarder();  // the tab opened again while the page is on its way
    EXPECT_EQ(Starts().size(), 1u);
    EXPECT_TRUE(loadingState->activeSelf());
    ranking->MoveNextPageOnLeaderboard();  // nothing shown yet: no next
    backend->Release();
    Step(2);
    EXPECT_EQ(Rows().size(), 25u);

    // Next pressed twice: one request; the page after it shows once.
    backend->QueueResult("GetLeaderboard", Page(25, 25, High));
    ranking->MoveNextPageOnLeaderboard();
    ranking->MoveNextPageOnLeaderboard();
    backend->Release();
    Step(2);
    EXPECT_EQ(Starts(), (std::vector<int>{0, 25}));
    ASSERT_EQ(Rows().size(), 25u);
    EXPECT_EQ(Rows()[0]->playerRank->text(), "#26");

    // A sign-out in the middle of a load: the late answer shows nothing.
    ranking->CloseRankingPanel();
    backend->QueueResult("GetLeaderboard", Page(0, 25, High));
    ranking->GetLeaderboarder();
    LoginWindowView::loggedIn = false;
    ranking->ForgetPlayer();
    backend->Release();
    Step(2);
    EXPECT_TRUE(Rows().empty());
    EXPECT_FALSE(ranking->loadedLeader);

    // The manager is gone before its answer comes.
    LoginWindowView::loggedIn = true;
    backend->QueueResult("GetLeaderboard", Page(0, 25, High));
    ranking->GetLeaderboarder();
    dv::Destroy(ranking->gameObject());
    Step();
    backend->Release();
    Step(2);  // nothing to crash on
    EXPECT_FALSE(RankingManager::instance);
}

TEST_F(RankingTest, ASignOutEmptiesThePinnedPanelAndTheNextLoadStartsOver) {
    ShowFirstPage(Page(0, 25, High, [](int p) { return p == 0 ? std::string("ME") : "P" + std::to_string(p); }));
    LoginWindowView::loggedIn = false;
    ranking->CloseRankingPanel();
    ranking->ForgetPlayer();
    Step();
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(own->playerRank->text(), "");
    EXPECT_EQ(own->playerNameText->text(), "");
    EXPECT_EQ(own->playerScoreText->text(), "");
    EXPECT_FALSE(own->rankOneImg->gameObject()->activeSelf());
    SignIn("OTHER");
    ShowFirstPage(Page(0, 25, High));
    EXPECT_EQ(Starts().size(), 2u) << "the first page is asked for again";
    EXPECT_EQ(own->playerRank->text(), "") << "the other account is not on this page";
}

TEST_F(RankingTest, EmptyAndErrorStatesWithRetry) {
    ShowFirstPage(Page(0, 0, High));
    EXPECT_TRUE(emptyState->activeSelf());
    ranking->CloseRankingPanel();
    ranking->loadedLeader = false;

    Restart();
    SetUp();
    backend->QueueError("GetLeaderboard", dv::test::Error(ErrorCode::ServiceUnavailable));
    dv::LogCapture log;
    ranking->GetLeaderboarder();
    Step(2);
    EXPECT_TRUE(errorState->activeSelf());
    EXPECT_EQ(log.Count(dv::LogLevel::ERROR), 1);
    EXPECT_TRUE(Rows().empty());
    backend->QueueResult("GetLeaderboard", Page(0, 25, High));
    ranking->RetryLeaderboard();
    Step(2);
    EXPECT_FALSE(errorState->activeSelf());
    EXPECT_EQ(Rows().size(), 25u);
}

TEST_F(RankingTest, RowPicturesComeFromTheirAvatarAddress) {
    dv::Bitmap bitmap(8, 8);
    std::string err;
    const std::vector<uint8_t> png = dv::ImageCodec::EncodePng(bitmap, err);
    ASSERT_FALSE(png.empty()) << err;
    images->Serve("https://pics.example.org/me.png", png);
    GetLeaderboardResult page =
        Page(0, 3, High, [](int p) { return p == 1 ? std::string("ME") : "P" + std::to_string(p); });
    page.Leaderboard[1].Profile->AvatarUrl = "https://pics.example.org/me.png";
    page.Leaderboard[2].Profile->AvatarUrl = "http://pics.example.org/plain.png";
    ShowFirstPage(page);
    Step(2);
    const auto rows = Rows();
    ASSERT_TRUE(rows[1]->playerIcon->sprite);
    EXPECT_EQ(rows[1]->playerIcon->sprite->texture()->width(), 8);
    EXPECT_EQ(own->playerIcon->sprite, rows[1]->playerIcon->sprite);
    EXPECT_FALSE(rows[2]->playerIcon->sprite) << "not https: never fetched";
    EXPECT_EQ(images->requested(), std::vector<std::string>{"https://pics.example.org/me.png"});
}

TEST_F(RankingTest, TheFirstLoadWaitsForTheStatisticsThenShowsThePlayer) {
    PlayfabController* sync = nullptr;
    Build([&] { sync = dv::GameObject::Create("PlayfabController")->AddComponent<PlayfabController>(); });
    dv::GameObject* rankWindow = nullptr;
    Build([&] {
        auto* view = dv::GameObject::Create("LoginWindowView")->AddComponent<LoginWindowView>();
        view->playerRankWindow = rankWindow = dv::GameObject::Create("PlayerRankWindow");
        view->loadingRankText = loadingState;
        view->loggedFromRank = true;
        rankWindow->SetActive(false);
    });
    Step();
    const size_t before = Sent("GetPlayerStatistics");
    ranking->LoadFirstTime();
    EXPECT_TRUE(loadingState->activeSelf());
    Simulate(1.9);
    EXPECT_EQ(Sent("GetPlayerStatistics"), before);
    Simulate(0.2);
    EXPECT_EQ(Sent("GetPlayerStatistics"), before + 2) << "the fetch, then the check";
    EXPECT_FALSE(rankWindow->activeSelf());
    backend->QueueResult("GetLeaderboard", Page(0, 25, High));
    Simulate(2.0);
    EXPECT_TRUE(rankWindow->activeSelf());
    EXPECT_FALSE(LoginWindowView::instance->loggedFromRank);
    EXPECT_EQ(Starts(), std::vector<int>{0}) << "started from the prompt: the first page loads";
    EXPECT_EQ(dv::Prefs::GetInt(dv::PREF_RANK_FIRST_TIME), 1);

    // Once done, only the short wait.
    rankWindow->SetActive(false);
    ranking->LoadFirstTime();
    Simulate(2.1);
    EXPECT_TRUE(rankWindow->activeSelf());
    EXPECT_EQ(Sent("GetPlayerStatistics"), before + 2);
    (void)sync;
}

}  // namespace
