// The front-end and online classes the run reaches: the build variant and its no-ads flag,
// the results screen's friends tabs and click sound, and the signed-in gates of the
// statistics sync and the leaderboard.

#include "frontend/UI.h"
#include "frontend/VersionHandler.h"
#include "online/LoginWindowView.h"
#include "online/PlayfabController.h"
#include "online/RankingManager.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"
#include "platform/services/analytics/RecordingAnalytics.h"
#include "platform/services/backend/ScriptedBackendClient.h"
#include "support/EngineFixture.h"

#include <optional>

namespace {

class RunCalleesTest : public dv::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        dv::AnalyticsService::SetCurrent(analytics);
    }
    void TearDown() override {
        dv::AnalyticsService::SetCurrent(nullptr);
        EngineFixture::TearDown();
    }
    std::shared_ptr<dv::RecordingAnalytics> analytics = std::make_shared<dv::RecordingAnalytics>();
};

TEST_F(RunCalleesTest, TheVariantIsReportedAndOnlyThePartnerBuildTurnsAdsOff) {
    struct Case {
        VersionHandler::VersionType version;
        std::optional<std::string> property;
        bool noAds;
    };
    const Case cases[] = {
        {VersionHandler::VersionType::normal, "google_play", false},
        {VersionHandler::VersionType::briskLane, "brisk_lane", true},
        {VersionHandler::VersionType::none, std::nullopt, false},
    };
    for (const Case& c : cases) {
        analytics->Clear();
        VersionHandler* handler = nullptr;
        Build([&] {
            handler = dv::GameObject::Create("Version")->AddComponent<VersionHandler>();
            handler->version = c.version;
        });
        Step();
        if (c.property) {
            ASSERT_EQ(analytics->calls().size(), 1u);
            EXPECT_EQ(analytics->calls()[0].kind, dv::RecordingAnalytics::Call::Kind::USER_PROPERTY);
            EXPECT_EQ(analytics->calls()[0].name, "version_handler");
            EXPECT_EQ(analytics->calls()[0].value, *c.property);
        } else {
            EXPECT_TRUE(analytics->calls().empty());
        }
        EXPECT_EQ(handler->noAds, c.noAds);
        EXPECT_EQ(VersionHandler::NoAds(), c.noAds);
        dv::DestroyImmediate(handler->gameObject());
        EXPECT_FALSE(VersionHandler::NoAds()) << "no handler in the scene reads as ads on";
    }
}

TEST_F(RunCalleesTest, TheFirstLiveVersionHandlerKeepsTheSlot) {
    VersionHandler* first = nullptr;
    Build([&] {
        first = dv::GameObject::Create("A")->AddComponent<VersionHandler>();
        dv::GameObject::Create("B")->AddComponent<VersionHandler>();
    });
    EXPECT_EQ(VersionHandler::instance.get(), first);
    dv::DestroyImmediate(first->gameObject());
    EXPECT_FALSE(VersionHandler::instance);
}

class FriendsTabsTest : public RunCalleesTest {
protected:
    void SetUp() override {
        RunCalleesTest::SetUp();
        Build([&] {
            ui = dv::GameObject::Create("ResultsUI")->AddComponent<UI>();
            ui->isMainScreen = false;
            ui->colorDisableTextTabFriends = GREY;
            for (int i = 0; i < 3; ++i) {
                auto* tab = dv::GameObject::Create("Tab" + std::to_string(i));
                buttons[i] = tab->AddComponent<dv::ui::Button>();
                labels[i] = dv::GameObject::Create("Label", tab->transform())->AddComponent<dv::ui::Text>();
                ui->TabsFriends.emplace_back(tab);
                panels[i] = dv::GameObject::Create("Panel" + std::to_string(i));
                ui->PanelsFriends.emplace_back(panels[i]);
            }
            auto* fx = dv::GameObject::Create("Click");
            ui->audioEffects = fx->AddComponent<dv::AudioSource>();
            ui->click = dv::AudioClip::FromSamples("click", std::vector<float>(2205, 0.1f), 22050, 1);
        });
        Step();
    }
    static constexpr dv::Color GREY{0.4f, 0.4f, 0.4f, 1.0f};
    static constexpr dv::Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};
    UI* ui = nullptr;
    dv::ui::Button* buttons[3]{};
    dv::ui::Text* labels[3]{};
    dv::GameObject* panels[3]{};
};

TEST_F(FriendsTabsTest, ATabIsSelectedAndTheOthersAreOfferedGreyed) {
    for (int selected : {0, 2, 1}) {
        ui->ClickTabsFriends(selected);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(::testing::Message() << "selected " << selected << ", tab " << i);
            EXPECT_EQ(buttons[i]->interactable, i != selected);
            EXPECT_EQ(labels[i]->color, i == selected ? WHITE : GREY);
            EXPECT_EQ(panels[i]->activeSelf(), i == selected);
        }
        Simulate(0.2);  // let the click end
    }
    EXPECT_TRUE(ui->audioEffects->isPlaying() == false);
    ui->ClickTabsFriends(5);  // no such tab: only the click
    EXPECT_FALSE(buttons[1]->interactable);
    EXPECT_TRUE(panels[1]->activeSelf());
    EXPECT_TRUE(ui->audioEffects->isPlaying());
}

TEST_F(FriendsTabsTest, TheClickNeverPlaysOverItselfOrFromAnInactiveObject) {
    const int before = dv::Audio::playingVoiceCount();
    ui->PlayAudioEffects();
    ui->PlayAudioEffects();
    EXPECT_EQ(dv::Audio::playingVoiceCount(), before + 1);
    Simulate(0.2);
    EXPECT_FALSE(ui->audioEffects->isPlaying());
    ui->audioEffects->gameObject()->SetActive(false);
    ui->PlayAudioEffects();
    EXPECT_FALSE(ui->audioEffects->isPlaying());
}

TEST_F(RunCalleesTest, TheStatisticsSyncAndLeaderboardActOnlyWhileSignedIn) {
    auto backend = std::make_shared<dv::ScriptedBackendClient>();
    dv::BackendClient::SetCurrent(backend);
    PlayfabController* sync = nullptr;
    RankingManager* ranking = nullptr;
    dv::GameObject* notLoggedIn = nullptr;
    Build([&] {
        sync = dv::GameObject::Create("Playfab")->AddComponent<PlayfabController>();
        ranking = dv::GameObject::Create("Ranking")->AddComponent<RankingManager>();
        notLoggedIn = dv::GameObject::Create("NotLoggedIn");
        ranking->NotLoggedInWindow = notLoggedIn;
    });
    Step();
    sync->CheckWitchStatToUpdate();
    ranking->GetLeaderboarder();  // its callers ask only while signed in; it hides the prompt anyway
    Step();
    EXPECT_TRUE(backend->Requests("GetPlayerStatistics").empty()) << "not signed in: nothing at all";

    backend->QueueResult("LoginWithCustomID", dv::backend::LoginResult{.PlayFabId = "P", .SessionTicket = "T"});
    backend->LoginWithCustomID({.CustomId = "id"}, nullptr, nullptr);
    Step();
    LoginWindowView::loggedIn = true;
    sync->CheckWitchStatToUpdate();
    EXPECT_EQ(backend->Requests("GetPlayerStatistics").size(), 1u);
    ranking->GetLeaderboarder();
    EXPECT_FALSE(notLoggedIn->activeSelf());
    EXPECT_EQ(backend->Requests("GetLeaderboard").size(), 1u);
    ranking->loadedLeader = true;
    ranking->GetLeaderboarder();
    EXPECT_EQ(backend->Requests("GetLeaderboard").size(), 1u) << "rows already loaded: no request";
    dv::BackendClient::SetCurrent(nullptr);
}

TEST_F(RunCalleesTest, OneStatisticsSyncLivesForTheProcess) {
    PlayfabController* first = nullptr;
    Build([&] { first = dv::GameObject::Create("Playfab")->AddComponent<PlayfabController>(); });
    dv::GameObject* copy = nullptr;
    Build([&] {
        copy = dv::GameObject::Create("Playfab copy");
        copy->AddComponent<PlayfabController>();
    });
    dv::Ref<dv::GameObject> copyRef = copy;
    Step();
    EXPECT_EQ(PlayfabController::instance.get(), first);
    EXPECT_FALSE(copyRef) << "a later copy removes its own object";
}

}  // namespace
