// Ads: the rewarded flow and its listener rules, the interstitial rhythm, the cool-downs,
// the partner variant, and the local ad player driven through its own button.

#include "ads/AdsCooldown.h"
#include "ads/AdsInter.h"
#include "ads/AdsManager.h"
#include "frontend/MainMenu.h"
#include "frontend/VersionHandler.h"
#include "persistence/PrefKeys.h"
#include "platform/engine/FileIO.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/services/ads/LocalAdPlayer.h"
#include "platform/services/ads/LocalAdService.h"
#include "platform/services/ads/ScriptedAdService.h"
#include "platform/services/analytics/RecordingAnalytics.h"
#include "run/GameManager.h"
#include "support/EngineFixture.h"

#include <cstdlib>

namespace {

using dv::ShowResult;

class AdsTest : public dv::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        dv::AdService::SetCurrent(service);
    }
    void TearDown() override {
        dv::AdService::SetCurrent(nullptr);
        EngineFixture::TearDown();
    }
    // A scene with the run controller (run scene or menu), the ads manager with its
    // interstitial component (disabled until the manager enables it) and an error window.
    void BuildScene(bool runScene, VersionHandler::VersionType* variant = nullptr) {
        Build([&] {
            auto* gmObj = dv::GameObject::Create("GameManager");
            gm = gmObj->AddComponent<GameManager>();
            gm->isOnGamplay = runScene;
            gm->inGameAdReward = runScene;
            auto* adsObj = dv::GameObject::Create("Ads");
            ads = adsObj->AddComponent<AdsManager>();
            inter = adsObj->AddComponent<AdsInter>();
            inter->SetEnabled(false);
            ads->interAds = inter;
            errorWindow = dv::GameObject::Create("ErrorWindow");
            errorWindow->SetActive(false);
            ads->errorWindowMenu = errorWindow;
            charsButton = dv::GameObject::Create("CharsFreeCoins");
            ads->charsFreeCoinsButton = charsButton;
            if (variant) {
                // Created after the ads manager: its Start runs first.
                dv::GameObject::Create("Version")->AddComponent<VersionHandler>()->version = *variant;
            }
        });
        Step();
    }
    void EndScene() {
        for (dv::GameObject* go :
             {gm ? gm->gameObject() : nullptr, ads ? ads->gameObject() : nullptr, errorWindow, charsButton})
            if (go) dv::DestroyImmediate(go);
        if (VersionHandler* v = VersionHandler::instance) dv::DestroyImmediate(v->gameObject());
        gm = nullptr;
        ads = nullptr;
        errorWindow = charsButton = nullptr;
    }
    int Shows(const char* placement) const {
        return static_cast<int>(std::count(service->shows.begin(), service->shows.end(), placement));
    }

    std::shared_ptr<dv::ScriptedAdService> service = std::make_shared<dv::ScriptedAdService>();
    GameManager* gm = nullptr;
    AdsManager* ads = nullptr;
    AdsInter* inter = nullptr;
    dv::GameObject* errorWindow = nullptr;
    dv::GameObject* charsButton = nullptr;
};

TEST_F(AdsTest, SceneStartInitialisesTheServiceOnceAndEnablesTheInterstitials) {
    BuildScene(true);
    EXPECT_TRUE(service->IsInitialized());
    EXPECT_EQ(service->initializedWith, std::string(dv::AdSettings::DEFAULT_GAME_ID));
    EXPECT_EQ(service->initializedWith.size(), 7u);
    EXPECT_TRUE(inter->enabled());
}

TEST_F(AdsTest, ARewardedShowEndsByItsResult) {
    struct Case {
        const char* what;
        bool runScene;
        bool ready;
        ShowResult result;
        int rewards;
        bool stillListening;
        bool errorWindowShown;
    };
    const Case cases[] = {
        {"watched to the end in the run", true, true, ShowResult::Finished, 1, false, false},
        {"watched to the end in the menu", false, true, ShowResult::Finished, 1, false, false},
        {"skipped", true, true, ShowResult::Skipped, 0, false, false},
        {"failed in the run: silent", true, true, ShowResult::Failed, 0, true, false},
        {"failed in the menu", false, true, ShowResult::Failed, 0, false, true},
        {"not ready", true, false, ShowResult::Finished, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service = std::make_shared<dv::ScriptedAdService>();
        dv::AdService::SetCurrent(service);
        service->ready = c.ready;
        service->QueueResult(c.result);
        BuildScene(c.runScene);
        ads->ShowAd();
        EXPECT_EQ(Shows("rewardedVideo"), c.ready ? 1 : 0);
        EXPECT_EQ(ads->rewardsPaid(), 0) << "results come in a later frame, never inside the show";
        Step();
        EXPECT_EQ(ads->rewardsPaid(), c.rewards);
        EXPECT_EQ(service->HasListener(*ads), c.stillListening);
        EXPECT_EQ(errorWindow->activeSelf(), c.errorWindowShown);
        EndScene();
    }
}

TEST_F(AdsTest, OnlyTheShowAPressAskedForPaysAndOnlyOnce) {
    BuildScene(true);
    service->QueueResult(ShowResult::Failed);
    ads->ShowAd();
    Step();
    ASSERT_TRUE(service->HasListener(*ads)) << "a failure in the run leaves it listening";

    service->Show("interstitial");  // an interstitial watched to the end
    service->SendReady("rewardedVideo");
    Step();
    EXPECT_EQ(ads->rewardsPaid(), 0) << "an interstitial never revives or pays";
    EXPECT_EQ(Shows("rewardedVideo"), 1) << "readiness alone starts no show";

    ads->ShowAd();
    ads->ShowAd();  // a second press while the first show plays
    service->SendReady("rewardedVideo");
    Step();
    EXPECT_EQ(Shows("rewardedVideo"), 2);
    EXPECT_EQ(ads->rewardsPaid(), 1);
}

TEST_F(AdsTest, FlagsAreSetBeforeTheResultAndAnEndedSceneIsNeverPaid) {
    BuildScene(true);
    ads->DoubleCoinAd();
    EXPECT_TRUE(ads->doubleCoinAd);
    EXPECT_TRUE(ads->showPending());
    dv::Ref<AdsManager> gone = ads;
    dv::DestroyImmediate(ads->gameObject());  // the scene ends while the ad plays
    ads = nullptr;
    Step();  // the result arrives: nobody is listening, nothing is paid, nothing crashes
    EXPECT_FALSE(gone);

    BuildScene(false);
    ads->MenuAd();
    EXPECT_TRUE(ads->mainMenuAd);
    Step();
    EXPECT_EQ(ads->rewardsPaid(), 1);
}

// Activations (scene loads enabling the counter) that show an interstitial, from a fresh
// install and then after the app was closed and opened again.
TEST_F(AdsTest, InterstitialsFollowTheCounter) {
    auto activations = [&](int count) {
        std::vector<int> shownAt;
        for (int i = 1; i <= count; ++i) {
            const int before = Shows("interstitial");
            BuildScene(i % 2 == 0);  // menu and run scenes alternately
            if (Shows("interstitial") > before) shownAt.push_back(i);
            EndScene();
        }
        return shownAt;
    };
    EXPECT_EQ(activations(12), (std::vector<int>{6, 9, 12}));
    EXPECT_EQ(dv::Prefs::GetInt(dv::PREF_FIRST_RUN), 1);

    BuildScene(true);
    engine().Quit();  // the app closes: the counter starts again
    EndScene();
    EXPECT_EQ(dv::Prefs::GetInt(dv::PREF_INTER_COUNT), 0);
    StartEngine();
    dv::AdService::SetCurrent(service);
    service->shows.clear();
    EXPECT_EQ(activations(12), (std::vector<int>{4, 7, 10}));
}

TEST_F(AdsTest, ACooldownLastsItsTimeOfGameAndOneKeeperLives) {
    AdsCooldown* keeper = nullptr;
    Build([&] {
        keeper = dv::GameObject::Create("Cooldown")->AddComponent<AdsCooldown>();
        keeper->characterCooldownTime = 2.0f;
        keeper->menuCooldownTime = 3.0f;
    });
    Build([&] { dv::GameObject::Create("Cooldown copy")->AddComponent<AdsCooldown>(); });
    Step();
    EXPECT_EQ(AdsCooldown::instance.get(), keeper);

    Simulate(1.0);
    keeper->SwitchCharacterAdcooldown();
    keeper->MainMenuAdCooldown();
    EXPECT_FALSE(keeper->characterRewardedAd);
    dv::Time::SetTimeScale(0.0f);  // paused: the cool-down stands still
    Simulate(5.0);
    EXPECT_FALSE(keeper->characterRewardedAd);
    dv::Time::SetTimeScale(1.0f);
    Simulate(1.9);
    EXPECT_FALSE(keeper->characterRewardedAd);
    Simulate(0.2);
    EXPECT_TRUE(keeper->characterRewardedAd);
    EXPECT_FALSE(keeper->menuRewardedAd);
    Simulate(1.0);
    EXPECT_TRUE(keeper->menuRewardedAd);
}

TEST_F(AdsTest, TheHomeScreenOfferFollowsTheCooldown) {
    AdsCooldown* keeper = nullptr;
    MainMenu* menu = nullptr;
    Build([&] {
        keeper = dv::GameObject::Create("Cooldown")->AddComponent<AdsCooldown>();
        keeper->menuCooldownTime = 2.0f;
        menu = dv::GameObject::Create("Menu")->AddComponent<MainMenu>();
        menu->freeCoinButton = dv::GameObject::Create("FreeCoins")->AddComponent<dv::ui::Button>();
    });
    BuildScene(false);
    service->ready = true;
    auto* adButton = dv::GameObject::Create("MenuAdButton");
    adButton->SetActive(false);
    ads->menuAdButton = adButton;
    ads->StartCoroutine(ads->EnableCoinsAd());
    Step();
    EXPECT_TRUE(adButton->activeSelf());
    menu->freeCoinButton->Press();  // the click starts the cool-down
    menu->SetFreeCoinsButton();
    EXPECT_FALSE(menu->freeCoinButton->gameObject()->activeSelf()) << "hidden during the cool-down";
    Simulate(2.2);
    menu->SetFreeCoinsButton();
    EXPECT_TRUE(menu->freeCoinButton->gameObject()->activeSelf());
}

TEST_F(AdsTest, ThePartnerVariantShowsNoAdWhateverTheStartOrder) {
    dv::Prefs::SetInt(dv::PREF_FIRST_RUN, 0);
    dv::Prefs::SetInt(dv::PREF_INTER_COUNT, 10);  // an interstitial is due
    Build([] { dv::GameObject::Create("Cooldown")->AddComponent<AdsCooldown>(); });
    VersionHandler::VersionType partner = VersionHandler::VersionType::briskLane;

    BuildScene(true, &partner);
    EXPECT_TRUE(service->shows.empty());
    EXPECT_FALSE(service->IsInitialized());
    EXPECT_FALSE(ads->gameObject()->activeSelf());
    EXPECT_TRUE(charsButton->activeSelf()) << "menu objects are left alone in the run";
    EXPECT_TRUE(AdsCooldown::instance);
    EXPECT_TRUE(VersionHandler::NoAds());
    ads->ShowAd();
    Step();
    EXPECT_TRUE(service->shows.empty());
    EndScene();

    BuildScene(false, &partner);
    EXPECT_TRUE(service->shows.empty());
    EXPECT_FALSE(charsButton->activeSelf());
    EXPECT_FALSE(AdsCooldown::instance) << "the keeper is gone at once";
    auto* menu = dv::GameObject::Create("Menu")->AddComponent<MainMenu>();
    menu->freeCoinButton = dv::GameObject::Create("FreeCoins")->AddComponent<dv::ui::Button>();
    menu->SetFreeCoinsButton();
    EXPECT_FALSE(menu->freeCoinButton->gameObject()->activeSelf());
}

class RewardTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        dv::AnalyticsService::SetCurrent(analytics);
    }
    void TearDown() override {
        dv::AnalyticsService::SetCurrent(nullptr);
        AdsTest::TearDown();
    }
    std::vector<std::string> AdLocations() const {
        std::vector<std::string> out;
        for (const auto& e : analytics->Events("rewarded_video")) out.push_back(e.parameters.at(0).text());
        return out;
    }
    std::shared_ptr<dv::RecordingAnalytics> analytics = std::make_shared<dv::RecordingAnalytics>();
};

TEST_F(RewardTest, DoubleCoinsPayTheRunsCoinsASecondTime) {
    BuildScene(true);
    gm->coinsCollected = 100;
    gm->runCoins = 40;
    gm->doubleCoinFloatText = dv::GameObject::Create("Float")->AddComponent<dv::ui::Text>();
    std::filesystem::remove(dataDir() + "/stats.tarnix");
    ads->DoubleCoinAd();
    Step();
    EXPECT_EQ(gm->doubleCoinFloatText->text(), "+ 40");
    EXPECT_EQ(gm->coinsCollected, 140);
    EXPECT_EQ(gm->runCoins, 80);
    EXPECT_FALSE(ads->doubleCoinAd);
    EXPECT_TRUE(dv::FileIO::Exists(dataDir() + "/stats.tarnix")) << "saved";
    EXPECT_EQ(AdLocations(), std::vector<std::string>{"double_coin"});
}

TEST_F(RewardTest, ARevivePaysOnlyWhenWatchedAndWhileOneIsLeft) {
    BuildScene(true);
    gm->adsWatchCount = 0;  // the last revive
    service->QueueResult(ShowResult::Skipped);
    ads->ShowAd();
    Step();
    EXPECT_FALSE(gm->isContinuteGame) << "a skipped ad revives nobody";
    ads->ShowAd();
    Step();
    EXPECT_TRUE(gm->isContinuteGame);
    EXPECT_EQ(gm->adsWatchCount, -1);
    EXPECT_EQ(AdLocations(), std::vector<std::string>{"revive"});

    gm->isContinuteGame = false;
    ads->ShowAd();  // none left
    Step();
    EXPECT_FALSE(gm->isContinuteGame);
    EXPECT_EQ(gm->adsWatchCount, -1);
    EXPECT_EQ(AdLocations().size(), 1u);
}

TEST_F(RewardTest, AMenuAdGrantsTheFixedCoins) {
    MainMenu* menu = nullptr;
    dv::GameObject* getCoins = nullptr;
    Build([&] {
        menu = dv::GameObject::Create("Menu")->AddComponent<MainMenu>();
        getCoins = dv::GameObject::Create("GetCoinsWindow");
        menu->switchGetCoinsButton = getCoins;
    });
    BuildScene(false);
    gm->coinsCollected = 10;
    gm->adsCoinAddition = 150;
    gm->receivedCoinsWindow = dv::GameObject::Create("Received");
    gm->receivedCoinsWindow->SetActive(false);
    auto* adButton = dv::GameObject::Create("MenuAdButton");
    ads->menuAdButton = adButton;
    std::filesystem::remove(dataDir() + "/stats.tarnix");
    ads->MenuAd();
    Step();
    EXPECT_EQ(gm->coinsCollected, 160);
    EXPECT_EQ(menu->currentCoins, 160);
    EXPECT_FALSE(getCoins->activeSelf());
    EXPECT_TRUE(gm->receivedCoinsWindow->activeSelf());
    EXPECT_FALSE(adButton->activeSelf());
    EXPECT_TRUE(dv::FileIO::Exists(dataDir() + "/stats.tarnix"));
    EXPECT_EQ(AdLocations(), std::vector<std::string>{"menu_ad"});
}

TEST(AdSettings, TheGameIdentifierIsASettingOfSevenDigits) {
    struct Case {
        const char* env;
        std::string expected;
    };
    const Case cases[] = {
        {nullptr, "3704815"},   {"1234567", "1234567"},  {"12345", "3704815"},
        {"12a4567", "3704815"}, {"12345678", "3704815"},
    };
    for (const Case& c : cases) {
        if (c.env)
            setenv("DRONVIK_AD_GAME_ID", c.env, 1);
        else
            unsetenv("DRONVIK_AD_GAME_ID");
        EXPECT_EQ(dv::AdSettings::GameId(), c.expected) << (c.env ? c.env : "unset");
    }
    unsetenv("DRONVIK_AD_GAME_ID");
}

// A listener that counts what reaches it.
class CountingListener : public dv::Component, public dv::AdListener {
public:
    void OnAdReady(const std::string&) override { ++calls; }
    void OnAdError(const std::string&) override { ++calls; }
    void OnAdStarted(const std::string&) override { ++calls; }
    void OnAdFinished(const std::string&, dv::ShowResult) override { ++calls; }
    int calls = 0;
};

TEST_F(AdsTest, NotificationsArriveInALaterFrameAndSkipDestroyedListeners) {
    CountingListener* kept = nullptr;
    CountingListener* dropped = nullptr;
    Build([&] {
        kept = dv::GameObject::Create("Kept")->AddComponent<CountingListener>();
        dropped = dv::GameObject::Create("Dropped")->AddComponent<CountingListener>();
    });
    service->AddListener(*kept);
    service->AddListener(*dropped);
    service->AddListener(*kept);  // once only
    service->Show("rewardedVideo");
    EXPECT_EQ(kept->calls, 0) << "nothing inside the call";
    dv::DestroyImmediate(dropped->gameObject());
    Step();
    EXPECT_EQ(kept->calls, 2) << "started and finished, once each";
    service->RemoveListener(*kept);
    service->SendReady("rewardedVideo");
    Step();
    EXPECT_EQ(kept->calls, 2);
}

class LocalAdTest : public AdsTest {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        dv::AdService::SetCurrent(local);
    }
    // A tap on the close button, through the pointer and the UI's hit test.
    void TapClose() {
        const dv::ui::Rect r = dv::ui::RectTransform::Of(local->player()->closeButton->gameObject())->WorldRect();
        const dv::Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
        PointerDown(centre);
        Step();
        PointerUp();
        Step();
    }
    std::shared_ptr<dv::LocalAdService> local = std::make_shared<dv::LocalAdService>();
};

TEST_F(LocalAdTest, ARewardedAdPaysOnlyWhenClosedAfterItsCountdown) {
    BuildScene(true);
    dv::Time::SetTimeScale(0.0f);  // the death screen may stop game time; the ad runs on real time

    ads->ShowAd();
    dv::LocalAdPlayer* player = local->player();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->closeLabel->text(), "Skip");
    Simulate(2.0);
    EXPECT_EQ(player->countdownLabel->text(), "Reward in 3 s");
    TapClose();  // closed early: a skip
    Step();
    EXPECT_FALSE(local->player());
    EXPECT_EQ(ads->rewardsPaid(), 0);
    EXPECT_FALSE(ads->showPending());

    ads->ShowAd();
    player = local->player();
    ASSERT_TRUE(player);
    Simulate(dv::LocalAdService::REWARDED_SECONDS + 0.1);
    EXPECT_EQ(player->closeLabel->text(), "Close");
    TapClose();
    Step();
    EXPECT_EQ(ads->rewardsPaid(), 1);
    dv::Time::SetTimeScale(1.0f);
}

// The game gives the player its face; the player drives that face's labels and button. A face
// without a close button would leave no way out, so the plain one stands in.
TEST_F(LocalAdTest, TheGamesFaceIsShownAndDrivenAndAFaceWithoutAWayOutIsReplaced) {
    std::vector<std::string> built;
    dv::LocalAdService::SetFace([&](dv::ui::Canvas&, dv::ui::RectTransform& screen, const std::string& placement) {
        built.push_back(placement);
        dv::LocalAdFace face;
        auto* count = dv::ui::RectTransform::Create("GameCountdown", screen.transform());
        face.countdownLabel = count->gameObject()->AddComponent<dv::ui::Text>();
        auto* button = dv::ui::RectTransform::Create("GameClose", screen.transform());
        button->gameObject()->AddComponent<dv::ui::Image>();
        face.closeButton = button->gameObject()->AddComponent<dv::ui::Button>();
        face.closeLabel = button->gameObject()->AddComponent<dv::ui::Text>();
        if (placement == "interstitial") face.closeButton = nullptr;  // no way out
        return face;
    });
    local->Show("rewardedVideo");
    dv::LocalAdPlayer* player = local->player();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->closeButton->gameObject()->name, "GameClose");
    EXPECT_EQ(player->closeLabel->text(), "Skip");
    Simulate(1.0);
    EXPECT_EQ(player->countdownLabel->text(), "Reward in 4 s");
    EXPECT_NEAR(player->progress(), 0.2f, 0.02f);
    TapClose();
    EXPECT_FALSE(local->player()) << "the game's button closes the ad";

    local->Show("interstitial");
    ASSERT_TRUE(local->player());
    EXPECT_NE(local->player()->closeButton->gameObject()->name, "GameClose");
    local->player()->closeButton->Press();
    Step();
    EXPECT_FALSE(local->player());
    EXPECT_EQ(built, (std::vector<std::string>{"rewardedVideo", "interstitial"}));
    dv::LocalAdService::SetFace(nullptr);
}

TEST_F(LocalAdTest, InterstitialsAreShorterAndSettingsShowTheErrorPaths) {
    local->Show("interstitial");
    ASSERT_TRUE(local->player());
    EXPECT_FALSE(local->IsReady()) << "one ad at a time";
    Simulate(dv::LocalAdService::INTERSTITIAL_SECONDS + 0.1);
    EXPECT_TRUE(local->player()->countdownOver());
    local->player()->closeButton->Press();
    Step();

    BuildScene(false);
    local->ready = false;
    ads->MenuAd();
    EXPECT_TRUE(errorWindow->activeSelf()) << "not ready: the error window";
    errorWindow->SetActive(false);
    local->ready = true;
    local->failShows = true;
    ads->MenuAd();
    Step();
    EXPECT_TRUE(errorWindow->activeSelf()) << "a failed show in the menu: the error window";
    EXPECT_FALSE(local->player());
    EXPECT_EQ(ads->rewardsPaid(), 0);
}

}  // namespace
