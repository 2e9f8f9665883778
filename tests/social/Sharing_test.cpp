// The four shares and the sheet's closing on a small scene of stand-ins: what goes to the share
// sheet, what the screen shows while the picture is taken, what is put back, and the event.

#include "social/Sharing.h"
#include "platform/engine/Core.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/animation/AnimatorController.h"
#include "platform/services/analytics/RecordingAnalytics.h"
#include "platform/services/share/RecordingShareSheet.h"
#include "run/GameManager.h"
#include "support/EngineFixture.h"

namespace {

using dv::GameObject;

class SharingTest : public dv::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        dv::AnalyticsService::SetCurrent(analytics);
        dv::ShareSheet::SetCurrent(sheet);
    }
    void TearDown() override {
        dv::ShareSheet::SetCurrent(nullptr);
        dv::AnalyticsService::SetCurrent(nullptr);
        EngineFixture::TearDown();
    }
    // A menu (inRun false) or a run scene with its share objects.
    void BuildScene(bool inRun) {
        Build([&] {
            auto* gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
            gm->isOnGamplay = inRun;
            sharing = GameObject::Create("Sharing")->AddComponent<Sharing>();
            sharing->m_shareMessage = "link text";
            sharing->m_shareMessageScore = "score text";
            sharing->m_shareMessageAchievementScore = "achievement text";
            sharing->m_shareURL = "https://game.example.org/";
            sharing->m_excludedOptions = {dv::ShareOption::Email};
            auto controller = std::make_shared<dv::AnimatorController>("TwoStep");
            controller->AddBool("Clicked");
            controller->AddState("Closed", 0.2f, false);
            anim = GameObject::Create("ShareButton")->AddComponent<dv::Animator>();
            anim->SetController(controller);
            sharing->shareAnim = anim;
            logo = GameObject::Create("GameLogo");
            logo->SetActive(false);
            title = GameObject::Create("StatsTitle");
            scoreButton = GameObject::Create("ShareScoreButton");
            achievementButton = GameObject::Create("ShareAchievementsButton");
            sharing->gameLogo = logo;
            sharing->statsTitle = title;
            sharing->shareScoreButton = scoreButton;
            sharing->shareScoreButtonAchievement = achievementButton;
        });
        Step();
    }
    std::vector<std::string> Locations() const {
        std::vector<std::string> out;
        for (const auto& e : analytics->Events("share_game")) out.push_back(e.parameters.at(0).text());
        return out;
    }

    std::shared_ptr<dv::RecordingAnalytics> analytics = std::make_shared<dv::RecordingAnalytics>();
    std::shared_ptr<dv::RecordingShareSheet> sheet = std::make_shared<dv::RecordingShareSheet>();
    Sharing* sharing = nullptr;
    dv::Animator* anim = nullptr;
    GameObject *logo = nullptr, *title = nullptr, *scoreButton = nullptr, *achievementButton = nullptr;
};

// Each screenshot share: its text, a picture asked for, the logo in place of the title and its
// own button hidden while the sheet is up, the event at once; the sheet anchored at the pointer.
TEST_F(SharingTest, TheScreenshotSharesSwitchTheScreenBeforeThePictureIsAskedFor) {
    struct Case {
        bool inRun;
        void (Sharing::*share)();
        std::string text, location;
        bool hidesScoreButton;
    };
    const Case cases[] = {
        {false, &Sharing::ShareScreenShotUsingShareSheet, "score text", "menu_score", true},
        {true, &Sharing::ShareScreenShotUsingShareSheetInGame, "score text", "gamplay_score", true},
        {false, &Sharing::ShareScreenShotUsingShareSheetAchievement, "achievement text", "menu_achievement", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        StopEngine();
        StartEngine();
        analytics->Clear();
        BuildScene(c.inRun);
        PointerDown({300, 200});
        Step();
        (sharing->*c.share)();
        ASSERT_TRUE(sheet->isOpen());
        const dv::ShareRequest& r = sheet->requests().back();
        EXPECT_EQ(r.text(), c.text);
        EXPECT_EQ(r.url(), "https://game.example.org/");
        EXPECT_TRUE(r.wantsScreenshot());
        EXPECT_TRUE(r.Excludes(dv::ShareOption::Email));
        EXPECT_TRUE(r.anchored());
        EXPECT_EQ(r.anchor(), dv::Vector2(300, 200));
        EXPECT_TRUE(logo->activeSelf());
        EXPECT_FALSE(title->activeSelf());
        EXPECT_EQ(scoreButton->activeSelf(), !c.hidesScoreButton);
        EXPECT_EQ(achievementButton->activeSelf(), c.hidesScoreButton);
        EXPECT_EQ(Locations(), std::vector<std::string>{c.location}) << "logged as the sheet is asked to show";

        sheet->Close();
        EXPECT_FALSE(logo->activeSelf());
        EXPECT_TRUE(title->activeSelf()) << "the title comes back in the menu too";
        EXPECT_TRUE(scoreButton->activeSelf());
        EXPECT_TRUE(achievementButton->activeSelf());
        PointerUp();
    }
}

// In the run scene the achievement button (the menu's) is not the closing's to show.
TEST_F(SharingTest, ClosingInTheRunLeavesTheMenusAchievementButtonAlone) {
    BuildScene(true);
    achievementButton->SetActive(false);
    sharing->ShareScreenShotUsingShareSheetInGame();
    sheet->Close();
    EXPECT_FALSE(achievementButton->activeSelf());
    EXPECT_TRUE(scoreButton->activeSelf() && title->activeSelf());
}

// The menu's link share: the first press opens the button, the second shares and closes it; the
// home screen's reset closes an open one.
TEST_F(SharingTest, TheLinkShareTakesTwoPresses) {
    BuildScene(false);
    sharing->ShareURLUsingShareSheet();
    EXPECT_TRUE(anim->GetBool("Clicked"));
    EXPECT_TRUE(sheet->requests().empty());
    EXPECT_TRUE(analytics->Events("share_game").empty());

    sharing->ShareURLUsingShareSheet();
    EXPECT_FALSE(anim->GetBool("Clicked"));
    ASSERT_EQ(sheet->requests().size(), 1u);
    EXPECT_EQ(sheet->requests()[0].text(), "link text");
    EXPECT_FALSE(sheet->requests()[0].wantsScreenshot());
    EXPECT_FALSE(logo->activeSelf()) << "the link share leaves the screen as it is";
    EXPECT_TRUE(title->activeSelf());
    EXPECT_EQ(Locations(), std::vector<std::string>{"main_menu"});
    sheet->Close();

    sharing->ShareURLUsingShareSheet();
    ASSERT_TRUE(anim->GetBool("Clicked"));
    GameManager::instance->ResetMenuButtons();
    EXPECT_FALSE(anim->GetBool("Clicked"));
}

// A sheet that outlives its scene finds its Sharing gone and does nothing.
TEST_F(SharingTest, ASheetClosingAfterItsSceneIsHarmless) {
    BuildScene(false);
    sharing->ShareScreenShotUsingShareSheet();
    dv::Destroy(sharing->gameObject());
    Step();
    sheet->Close();
    EXPECT_TRUE(logo->activeSelf()) << "nothing ran: the Sharing that would restore it is gone";
}

}  // namespace
