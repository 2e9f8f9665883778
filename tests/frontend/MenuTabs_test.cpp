// The menu's tab row and panels, the statistics panel with its achievements list, the
// options panel's place, the mailbox badges, the friends lists and a member's stats window,
// and the small behaviours of the menu's buttons.

#include "achievements/AchievementDatabase.h"
#include "achievements/AchievementManager.h"
#include "frontend/ClickSoundButton.h"
#include "frontend/ForceScroll.h"
#include "frontend/InitCards.h"
#include "frontend/InitMemberList.h"
#include "frontend/ListMembers.h"
#include "frontend/MenuScene.h"
#include "frontend/VerifMailBox.h"
#include "online/InitStats.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Text.h"

namespace {

class MenuTabsTest : public MenuSceneTest {
protected:
    void SetUp() override {
        MenuSceneTest::SetUp();
        BuildMenu({.withUi = true});
    }
    dv::ui::Button* TabButton(int i) const { return tabs[static_cast<size_t>(i)]->GetComponent<dv::ui::Button>(); }
    bool Open(int i) const { return tabs[static_cast<size_t>(i)]->GetComponent<dv::Animator>()->GetBool("open"); }
};

TEST_F(MenuTabsTest, TheMenuOpensOnTheHomeTabOnce) {
    EXPECT_EQ(ui->OpenTab(), -1) << "nothing open before 0.1 s";
    // A second start within the wait: the tab is still selected only once.
    ui->StartCoroutine("SelectButtonStart", ui->SelectButtonStart());
    Simulate(0.1);
    ASSERT_EQ(ui->OpenTab(), UI::HOME_TAB);
    trainingAnim->SetBool("Clicked", true);
    Simulate(0.25);
    EXPECT_TRUE(trainingAnim->GetBool("Clicked")) << "the second start did not open the home tab again";
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Shown(panels[static_cast<size_t>(i)]), i == UI::HOME_TAB);
        EXPECT_EQ(Open(i), i == UI::HOME_TAB);
        EXPECT_EQ(TabButton(i)->interactable, i != UI::HOME_TAB) << "the open tab cannot be pressed";
    }
    EXPECT_TRUE(Shown(ui->charHolder));
}

TEST_F(MenuTabsTest, ATabPressedDuringASwitchHasNoEffect) {
    Simulate(0.35);
    TabButton(4)->Press();
    TabButton(1)->Press();  // within 0.2 s
    EXPECT_EQ(ui->OpenTab(), 4);
    Simulate(0.25);
    TabButton(1)->Press();
    EXPECT_EQ(ui->OpenTab(), 1);
    EXPECT_TRUE(Shown(menu->switchingScreen));
    EXPECT_FALSE(Shown(ui->charHolder));
    // Home again: the training button's first press is forgotten.
    Simulate(0.25);
    trainingAnim->SetBool("Clicked", true);
    TabButton(UI::HOME_TAB)->Press();
    EXPECT_FALSE(trainingAnim->GetBool("Clicked"));
    EXPECT_FALSE(Shown(menu->switchingScreen));
}

TEST_F(MenuTabsTest, OpeningTheCharacterTabPutsTheCarouselBackWithTheIndex) {
    Simulate(0.35);
    OpenTab(1);
    menu->MoveRight();
    menu->MoveRight();
    // Leaving by a tab whose step does not close the selection (as the shop's does not).
    ui->animBottom_Button(0);
    Simulate(0.25);
    EXPECT_FLOAT_EQ(menu->camTargetPos.x, -6.0f);
    OpenTab(1);
    EXPECT_EQ(menu->currentChar, 0);
    EXPECT_FLOAT_EQ(menu->camTargetPos.x, 0.0f) << "the model shown is the one the buttons act on";
    EXPECT_EQ(menu->charTittle->text(), "Runner");
}

TEST_F(MenuTabsTest, TheOptionsPanelHidesTheTabRowAndClosingReturnsHome) {
    Simulate(0.35);
    OpenTab(4);
    ui->ShowHideOptionsPanel();
    EXPECT_TRUE(Shown(panels[UI::OPTIONS_PANEL]));
    EXPECT_FALSE(Shown(ui->BottomMenu));
    EXPECT_FALSE(Shown(panels[UI::HOME_TAB]));
    EXPECT_FALSE(Shown(ui->charHolder));
    ui->ShowHideOptionsPanel();
    EXPECT_FALSE(Shown(panels[UI::OPTIONS_PANEL]));
    EXPECT_TRUE(Shown(ui->BottomMenu));
    Simulate(0.15);
    EXPECT_EQ(ui->OpenTab(), UI::HOME_TAB);
    EXPECT_FALSE(Shown(panels[4]));
}

TEST_F(MenuTabsTest, TheStatisticsPanelShowsTheRecordsAndTheAchievementPoints) {
    gm->bestScore = 4321;
    gm->totalInfectedCollected = 812;
    gm->bestDistanceCovered = 234.9f;
    gm->bestInfectedCollected = 57;
    const auto& catalogue = AchievementDatabase::Catalogue()->AchievementsArray();
    dv::Prefs::SetInt(catalogue[0].id, 1);
    dv::Prefs::SetInt(catalogue[5].id, 1);
    dv::Prefs::SetInt(catalogue[7].id, 2);  // not 1: locked
    const int32_t points = catalogue[0].score + catalogue[5].score;

    Simulate(0.35);
    OpenTab(4);
    EXPECT_EQ(stats->bestScore->text(), "4321");
    EXPECT_EQ(stats->totalInfected->text(), "812");
    EXPECT_EQ(stats->bestRun->text(), "234 M");
    EXPECT_EQ(stats->bestInfectious->text(), "57");
    EXPECT_TRUE(Shown(statsPanels[1])) << "the records tab opens 0.1 s after the panel";
    EXPECT_FALSE(Shown(statsPanels[2]));

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        stats->animBottom_Button(StatsManager::ACHIEVEMENTS_TAB);
        Simulate(0.25);
        EXPECT_TRUE(Shown(statsPanels[2]));
        EXPECT_EQ(stats->achievementScore->text(), std::to_string(points)) << "the sum starts at 0 each time";
        ASSERT_EQ(achievements->achievementItems.size(), catalogue.size());
        EXPECT_TRUE(achievements->IsUnlocked(0));
        EXPECT_TRUE(achievements->IsUnlocked(5));
        EXPECT_FALSE(achievements->IsUnlocked(7));
        EXPECT_EQ(statsPanels[2]->transform()->childCount(), static_cast<int>(catalogue.size()));
        stats->animBottom_Button(StatsManager::RECORDS_TAB);
        Simulate(0.25);
    }
}

TEST_F(MenuTabsTest, TheMailboxBadgesFollowTheGiftRows) {
    Build([&] {
        ui->ContentMailBox = dv::GameObject::Create("Gifts")->transform();
        ui->EmptyGiftMailBox = dv::GameObject::Create("NoGifts");
        ui->ViewportMailbox = dv::GameObject::Create("GiftList");
        ui->ViewportMailbox->SetActive(false);  // as the scene starts: no gifts
        ui->NotifMainMenu = dv::GameObject::Create("BadgeMenu");
        ui->NotifReceiveGift = dv::GameObject::Create("BadgeGifts");
        ui->NbrNotifMainMenu = dv::GameObject::Create("CountMenu")->AddComponent<dv::ui::Text>();
        ui->NbrNotifReceiveGift = dv::GameObject::Create("CountGifts")->AddComponent<dv::ui::Text>();
        auto* watcher = dv::GameObject::Create("Watcher")->AddComponent<VerifMailBox>();
        watcher->Content = ui->ContentMailBox;
        watcher->EmptyGift = dv::GameObject::Create("WatcherEmpty");
        watcher->ViewportMailbox = dv::GameObject::Create("WatcherList");
        watcher->ViewportMailbox->SetActive(false);
    });
    auto* watcher = dv::FindObjectOfType<VerifMailBox>();
    for (int rows : {0, 3, 0}) {
        SCOPED_TRACE(rows);
        while (ui->ContentMailBox->childCount() > rows)
            dv::DestroyImmediate(ui->ContentMailBox->GetChild(0)->gameObject());
        while (ui->ContentMailBox->childCount() < rows) dv::GameObject::Create("Gift", ui->ContentMailBox);
        Step();
        const bool any = rows > 0;
        EXPECT_EQ(Shown(ui->NotifMainMenu), any);
        EXPECT_EQ(Shown(ui->NotifReceiveGift), any);
        EXPECT_EQ(ui->NbrNotifMainMenu->text(), std::to_string(rows));
        EXPECT_EQ(ui->NbrNotifReceiveGift->text(), std::to_string(rows));
        EXPECT_EQ(Shown(ui->ViewportMailbox), any);
        EXPECT_EQ(Shown(ui->EmptyGiftMailBox), !any);
        EXPECT_EQ(Shown(watcher->ViewportMailbox), any);
        EXPECT_EQ(Shown(watcher->EmptyGift), !any);
    }
}

TEST_F(MenuTabsTest, FriendsRowsAreFilledByTypeAndARankingRowOpensTheStatsWindow) {
    ListMembers* list = nullptr;
    InitStats* window = nullptr;
    dv::ui::Button* addGems = nullptr;
    dv::ui::Button* addCoins = nullptr;
    Build([&] {
        dv::Prefab rowTemplate("Row", [](dv::GameObject& root) {
            auto* filler = root.AddComponent<InitMemberList>();
            for (auto [label, name] : {std::pair{&filler->loginLabel, "Login"},
                                       {&filler->levelLabel, "Level"},
                                       {&filler->messageLabel, "Message"},
                                       {&filler->gainLabel, "Gain"},
                                       {&filler->rankLabel, "Rank"}})
                *label = dv::GameObject::Create(name, root.transform())->AddComponent<dv::ui::Text>();
            filler->button = root.AddComponent<dv::ui::Button>();
        });
        list = dv::GameObject::Create("Friends")->AddComponent<ListMembers>();
        list->NormalPrefab = rowTemplate;
        list->Content = dv::GameObject::Create("Rows")->transform();
        using S = ListMembers::Selection;
        list->membersList = {{.Login = "Ava", .Level = 7, .type = S::Challenge},
                             {.Login = "Bo", .type = S::SendGift},
                             {.Login = "Cy", .type = S::ReceiveGift},
                             {.Login = "Di", .Level = 3, .type = S::Ranking, .rank = 12, .totalWins = 5, .Gain = "40"}};
        dv::GameObject* w = dv::GameObject::Create("WindowStats");
        window = w->AddComponent<InitStats>();
        for (auto [label, name] : {std::pair{&window->Playername, "Name"},
                                   {&window->Rank, "Rank"},
                                   {&window->BestScore, "Score"},
                                   {&window->BestRun, "Run"}})
            *label = dv::GameObject::Create(name, w->transform())->AddComponent<dv::ui::Text>();
        w->SetActive(false);
        ui->WindowStats = w;
        addGems = dv::GameObject::Create("AddGems")->AddComponent<dv::ui::Button>();
        addCoins = dv::GameObject::Create("AddCoins")->AddComponent<dv::ui::Button>();
        addCoins->gameObject()->SetActive(false);  // this one was not shown
        ui->AddGems = addGems;
        ui->AddCoins = addCoins;
    });
    Step();
    ASSERT_EQ(list->Content->childCount(), 4);
    auto row = [&](int k) { return list->membersList[static_cast<size_t>(k)].Prefab->GetComponent<InitMemberList>(); };
    for (int k = 0; k < 4; ++k) EXPECT_EQ(list->membersList[static_cast<size_t>(k)].id, k);
    EXPECT_EQ(row(0)->loginLabel->text(), "Ava");
    EXPECT_EQ(row(0)->levelLabel->text(), "7");
    EXPECT_EQ(row(1)->messageLabel->text(), "send free coins to your friend!");
    EXPECT_EQ(row(2)->messageLabel->text(), "Send you 150<sprite=1>!");
    EXPECT_EQ(row(3)->rankLabel->text(), "#12");

    row(3)->button->Press();
    EXPECT_TRUE(Shown(ui->WindowStats));
    EXPECT_EQ(window->Playername->text(), "Di");
    EXPECT_EQ(window->Rank->text(), "03");
    EXPECT_EQ(window->BestScore->text(), "05");
    EXPECT_EQ(window->BestRun->text(), "40");
    EXPECT_FALSE(addGems->gameObject()->activeSelf()) << "the shop shortcuts stand aside";
    ui->HideWindowStats();
    EXPECT_FALSE(Shown(ui->WindowStats));
    EXPECT_TRUE(addGems->gameObject()->activeSelf()) << "and come back when the window closes";
    EXPECT_FALSE(addCoins->gameObject()->activeSelf()) << "one that was hidden before stays hidden";
}

TEST_F(MenuTabsTest, SmallBehavioursOfTheMenusButtons) {
    dv::ui::Button* plain = nullptr;
    InitCards* card = nullptr;
    ForceScroll* force = nullptr;
    dv::ui::ScrollRect* scroll = nullptr;
    Build([&] {
        plain = dv::GameObject::Create("Plain")->AddComponent<dv::ui::Button>();
        plain->gameObject()->AddComponent<ClickSoundButton>();
        card = dv::GameObject::Create("Card")->AddComponent<InitCards>();
        card->idCard = 4;
        card->CategoryCard = 2;
        card->BtnCard = card->gameObject()->AddComponent<dv::ui::Button>();
        // A scroll view whose list is twice its height, scrolled to the bottom, hidden.
        auto* view = dv::ui::RectTransform::Create("View", nullptr);
        view->sizeDelta = {400.0f, 300.0f};
        scroll = view->gameObject()->AddComponent<dv::ui::ScrollRect>();
        auto* list = dv::ui::RectTransform::Create("List", view->transform());
        list->sizeDelta = {400.0f, 600.0f};
        scroll->content = list;
        force = view->gameObject()->AddComponent<ForceScroll>();
        force->scrollview = scroll;
    });
    Step();
    Simulate(0.3);  // the home tab's click is over

    plain->Press();
    EXPECT_TRUE(ui->audioEffects->isPlaying()) << "the click through the menu's UI";
    Simulate(0.3);

    std::vector<std::pair<int32_t, int32_t>> chosen;
    card->onCardClicked.AddListener([&](int32_t id, int32_t category) { chosen.push_back({id, category}); });
    card->BtnCard->Press();
    EXPECT_EQ(chosen, (std::vector<std::pair<int32_t, int32_t>>{{4, 2}}));
    EXPECT_TRUE(ui->audioEffects->isPlaying());

    scroll->SetVerticalNormalizedPosition(0.0f);
    force->gameObject()->SetActive(false);
    force->gameObject()->SetActive(true);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f) << "shown again at the top";
}

}  // namespace
