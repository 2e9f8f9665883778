// The menu's ranking panel (the leaderboard's place with its sign-in prompt, the friends list
// and the gifts mailbox, each behind a friends tab; a member's stats window) and its
// statistics panel (the records and the achievements list behind their own tab row).
#include "content/menu/MenuFocus.h"
#include "content/menu/MenuLook.h"
#include "content/menu/MenuSceneBuild.h"
#include "content/menu/MenuWidgets.h"
#include "content/online/OnlineScreens.h"
#include "content/sound/SoundBank.h"
#include "content/ui/GameLogo.h"
#include "content/ui/Icons.h"
#include "content/ui/ListStack.h"
#include "content/ui/UiKit.h"

#include "achievements/AchievementManager.h"
#include "achievements/AchievemntItemController.h"
#include "frontend/ForceScroll.h"
#include "frontend/InitMemberList.h"
#include "frontend/ListMembers.h"
#include "frontend/StatsManager.h"
#include "frontend/UI.h"
#include "frontend/VerifMailBox.h"
#include "online/InitStats.h"
#include "platform/engine/Core.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/ui/Ui.h"
#include "social/Sharing.h"

namespace content {

using namespace content::ui;
using dv::GameObject;
using dv::Vector2;
using dv::ui::TextAlignment;

namespace {

constexpr Vector2 TOP{0.5f, 1.0f}, CENTER{0.5f, 0.5f}, LEFT{0.0f, 0.5f}, RIGHT{1.0f, 0.5f};
constexpr Vector2 TOP_LEFT{0.0f, 1.0f}, TOP_RIGHT{1.0f, 1.0f};
constexpr size_t RANKING_TAB = 3;  // its index in the tab row
constexpr Vector2 CARD_AT{0.0f, -16.0f};
constexpr Vector2 CARD_SIZE{1240.0f, 600.0f};

dv::ui::RectTransform* Card(const std::string& name, dv::Transform* parent) {
    auto* card = Box(name, parent, CENTER, CARD_AT, CARD_SIZE);
    Picture(card, Icons::Get().panel, Palette::CARD, true);
    return card;
}

// What a panel shows while it has nothing to list: a picture, a line and a smaller one.
GameObject* EmptyState(const std::string& name, dv::Transform* parent, std::shared_ptr<dv::Sprite> icon,
                       const std::string& line, const std::string& note) {
    auto* box = FillBox(name, parent);
    Picture(Box("Icon", box->transform(), TOP, {0.0f, -70.0f}, {150.0f, 150.0f}), std::move(icon), Palette::WHITE);
    Label(Box("Line", box->transform(), TOP, {0.0f, -250.0f}, {1000.0f, 80.0f}), line, 52.0f, Palette::WHITE);
    Label(Box("Note", box->transform(), TOP, {0.0f, -340.0f}, {980.0f, 120.0f}), note, 36.0f, Palette::MUTED,
          TextAlignment::UpperCenter, false);
    return box->gameObject();
}

// A row of the friends lists.
dv::Prefab MemberRowTemplate() {
    return dv::Prefab("MemberRow", [](GameObject& root) {
        const Icons& icons = Icons::Get();
        auto* row = dv::ui::RectTransform::Of(&root);
        row->sizeDelta = {0.0f, 110.0f};
        Picture(row, icons.pill, {0.05f, 0.07f, 0.18f, 0.45f}, true, true);
        auto* filler = root.AddComponent<InitMemberList>();
        filler->avatarImage = Picture(Box("Avatar", row->transform(), LEFT, {16.0f, 0.0f}, {84.0f, 84.0f}, LEFT),
                                      icons.people, Palette::WHITE);
        filler->rankLabel = Label(Box("Rank", row->transform(), LEFT, {110.0f, 0.0f}, {110.0f, 80.0f}, LEFT), "", 40.0f,
                                  Palette::GOLD, TextAlignment::MiddleLeft);
        filler->loginLabel = Label(Box("Login", row->transform(), LEFT, {230.0f, 16.0f}, {520.0f, 60.0f}, LEFT), "",
                                   42.0f, Palette::WHITE, TextAlignment::MiddleLeft);
        filler->messageLabel = Label(Box("Message", row->transform(), LEFT, {230.0f, -26.0f}, {600.0f, 44.0f}, LEFT),
                                     "", 30.0f, Palette::MUTED, TextAlignment::MiddleLeft, false);
        filler->levelLabel = Label(Box("Level", row->transform(), RIGHT, {-200.0f, 0.0f}, {120.0f, 80.0f}, RIGHT), "",
                                   40.0f, Palette::WHITE, TextAlignment::MiddleRight);
        filler->gainLabel = Label(Box("Gain", row->transform(), RIGHT, {-30.0f, 0.0f}, {150.0f, 80.0f}, RIGHT), "",
                                  40.0f, Palette::GOLD, TextAlignment::MiddleRight);
        filler->button = root.AddComponent<dv::ui::Button>();
    });
}

void BuildMemberStatsWindow(MenuSceneBuild& b) {
    MenuWindow w = MakeWindow("WindowStats", b.windows, "", "", {860.0f, 620.0f});
    auto* stats = w.root->AddComponent<InitStats>();
    stats->Playername = w.title;
    dv::Transform* card = w.card->transform();
    stats->Avatar =
        Picture(Box("Avatar", card, TOP, {-320.0f, -150.0f}, {92.0f, 92.0f}), Icons::Get().people, Palette::WHITE);
    stats->Rank = MakeStatRow("Level", card, -150.0f, 520.0f, Icons::Get().crown, "Level");
    stats->BestScore = MakeStatRow("Wins", card, -260.0f, 720.0f, Icons::Get().trophy, "Wins");
    stats->BestRun = MakeStatRow("Gain", card, -370.0f, 720.0f, Icons::Get().coin, "Gain");
    WindowButton(w, "CloseStatsButton", "Close", Palette::BLUE, 0)
        .button->onClick.AddListener(b.ui, &UI::HideWindowStats);
    b.ui->WindowStats = w.root;
}

void BuildFriendsTabs(MenuSceneBuild& b, dv::Transform* card, const std::vector<GameObject*>& pages) {
    const Icons& icons = Icons::Get();
    const char* names[] = {"Board", "Friends", "Gifts"};
    const char* texts[] = {"Ranking", "Friends", "Gifts"};
    std::shared_ptr<dv::Sprite> tabIcons[] = {icons.crown, icons.people, icons.gift};
    for (int i = 0; i < 3; ++i) {
        ButtonParts tab = MakeButton(std::string("Tab") + names[i], card, TOP, {-360.0f + 360.0f * i, 106.0f},
                                     {330.0f, 100.0f}, Palette::BLUE, texts[i], tabIcons[i], 42.0f);
        // The open tab is the one that cannot be pressed: it shows bright, the others dim.
        tab.button->colors.disabledColor = Palette::WHITE;
        tab.button->colors.normalColor = {0.5f, 0.55f, 0.68f, 1.0f};
        tab.button->colors.highlightedColor = {0.6f, 0.65f, 0.78f, 1.0f};
        tab.button->colors.pressedColor = {0.45f, 0.5f, 0.62f, 1.0f};
        b.ui->TabsFriends.emplace_back(tab.box->gameObject());
        dv::Ref<UI> ui = b.ui;
        tab.button->onClick.AddListener([ui, i] {
            if (UI* u = ui.get()) u->ClickTabsFriends(i);
        });
        const bool open = i == 0;
        tab.button->interactable = !open;
        tab.label->color = open ? Palette::WHITE : Palette::MUTED;
        if (i == 2) {
            auto* badge = Box("GiftBadge", tab.box->transform(), {1.0f, 1.0f}, {0.0f, 10.0f}, {60.0f, 60.0f});
            Picture(badge, icons.pill, Palette::RED, true);
            b.ui->NbrNotifReceiveGift = Label(FillBox("Count", badge->transform()), "0", 36.0f, Palette::WHITE);
            b.ui->NotifReceiveGift = badge->gameObject();
            badge->gameObject()->SetActive(false);
        }
    }
    for (GameObject* page : pages) b.ui->PanelsFriends.emplace_back(page);
    for (size_t i = 1; i < pages.size(); ++i) pages[i]->SetActive(false);
}

// A row of the achievements list.
dv::Prefab AchievementRowTemplate() {
    return dv::Prefab("AchievementItem", [](GameObject& root) {
        const Icons& icons = Icons::Get();
        auto* row = dv::ui::RectTransform::Of(&root);
        row->sizeDelta = {0.0f, 118.0f};
        dv::ui::Image* back = Picture(row, icons.pill, {0.05f, 0.07f, 0.18f, 0.45f}, true);
        auto* item = root.AddComponent<AchievemntItemController>();
        auto* badge = Box("Badge", row->transform(), LEFT, {18.0f, 0.0f}, {90.0f, 90.0f}, LEFT);
        item->unlockIcon = Picture(badge, icons.trophy, Palette::WHITE);
        item->lockIcon =
            Picture(Box("Lock", badge->transform(), CENTER, {0, 0}, {70.0f, 70.0f}), icons.lock, Palette::MUTED);
        item->titleLabel = Label(Box("Title", row->transform(), LEFT, {130.0f, 20.0f}, {780.0f, 56.0f}, LEFT), "",
                                 40.0f, Palette::WHITE, TextAlignment::MiddleLeft);
        item->descriptionLabel =
            Label(Box("Description", row->transform(), LEFT, {130.0f, -28.0f}, {800.0f, 44.0f}, LEFT), "", 30.0f,
                  Palette::MUTED, TextAlignment::MiddleLeft, false);
        auto* points = Box("Points", row->transform(), RIGHT, {-26.0f, 0.0f}, {200.0f, 80.0f}, RIGHT);
        item->scoreLabel = Label(points, "0", 46.0f, Palette::GOLD, TextAlignment::MiddleRight);
        // The keys walk the list row by row (the list scrolls to the focused one).
        root.AddComponent<dv::ui::Button>()->targetGraphic = back;
        auto* look = root.AddComponent<AchievementRowLook>();
        look->item = item;
        look->background = back;
        look->title = item->titleLabel;
    });
}

}  // namespace

void BuildRankingPanel(MenuSceneBuild& b, GameObject& panel) {
    const Icons& icons = Icons::Get();
    dv::Transform* card = Card("RankingCard", panel.transform())->transform();

    // The leaderboard, with its sign-in prompt while the player is signed out.
    GameObject* board = FillBox("LeaderboardTab", card)->gameObject();
    LeaderboardParts leaderboard = BuildLeaderboard({.place = FillBox("Place", board->transform(), 30.0f)->transform(),
                                                     .windows = b.windows,
                                                     .width = 1180.0f,
                                                     .height = 540.0f});
    b.ranking = leaderboard.ranking;
    b.rankSignIn = leaderboard.signIn;
    b.defaults[RANKING_TAB] = leaderboard.signIn;

    GameObject* friends = FillBox("FriendsTab", card)->gameObject();
    auto* list = friends->AddComponent<ListMembers>();
    list->NormalPrefab = MemberRowTemplate();
    auto* friendsView = Box("FriendsList", friends->transform(), CENTER, {0.0f, 0.0f}, {1160.0f, 580.0f});
    list->Content = MakeScrollList("Viewport", friendsView, nullptr)->transform();
    auto* friendsWatch = friends->AddComponent<VerifMailBox>();
    friendsWatch->Content = list->Content;
    friendsWatch->ViewportMailbox = friendsView->gameObject();
    friendsWatch->EmptyGift = EmptyState("NoFriends", friends->transform(), icons.people, "No friends here yet",
                                         "Friends come with the online account, in a later update.");
    friendsView->gameObject()->SetActive(false);

    GameObject* gifts = FillBox("GiftsTab", card)->gameObject();
    auto* giftsView = Box("GiftList", gifts->transform(), CENTER, {0.0f, 0.0f}, {1160.0f, 580.0f});
    b.ui->ContentMailBox = MakeScrollList("Viewport", giftsView, nullptr)->transform();
    b.ui->ViewportMailbox = giftsView->gameObject();
    b.ui->EmptyGiftMailBox =
        EmptyState("NoGifts", gifts->transform(), icons.gift, "No gifts yet", "Gifts from friends will wait here.");
    giftsView->gameObject()->SetActive(false);

    BuildFriendsTabs(b, card, {board, friends, gifts});
    BuildMemberStatsWindow(b);
}

void BuildStatsPanel(MenuSceneBuild& b, GameObject& panel) {
    const Icons& icons = Icons::Get();
    dv::Transform* card = Card("StatsCard", panel.transform())->transform();
    auto* stats = panel.AddComponent<StatsManager>();
    b.stats = stats;
    stats->audioEffects = b.ui->audioEffects;
    stats->click = SoundBank::Get().click;

    GameObject* records = FillBox("RecordsPage", card)->gameObject();
    dv::Transform* r = records->transform();
    Label(Box("RecordsTitle", r, TOP_LEFT, {50.0f, -26.0f}, {700.0f, 70.0f}), "Your best runs", 48.0f, Palette::WHITE,
          TextAlignment::MiddleLeft);
    auto shareRecords = MakeButton("ShareScoreButton", r, TOP_RIGHT, {-40.0f, -20.0f}, {230.0f, 78.0f}, Palette::ORANGE,
                                   "Share", icons.share, 36.0f);
    stats->bestScore = MakeStatRow("BestScore", r, -104.0f, 1000.0f, icons.trophy, "Best score");
    stats->bestRun = MakeStatRow("BestRun", r, -204.0f, 1000.0f, icons.star, "Longest run");
    stats->bestInfectious = MakeStatRow("BestInfected", r, -304.0f, 1000.0f, icons.infected, "Most infected in a run");
    Label(Box("LifetimeTitle", r, TOP, {0.0f, -404.0f}, {1000.0f, 70.0f}), "All your runs", 48.0f, Palette::WHITE);
    stats->totalInfected = MakeStatRow("TotalInfected", r, -480.0f, 1000.0f, icons.skull, "Infected in total");

    GameObject* list = FillBox("AchievementsPage", card)->gameObject();
    dv::Transform* l = list->transform();
    Label(Box("AchievementsTitle", l, {0.0f, 1.0f}, {50.0f, -26.0f}, {700.0f, 70.0f}, {0.0f, 1.0f}), "Achievements",
          48.0f, Palette::WHITE, TextAlignment::MiddleLeft);
    auto* points = Box("AchievementPoints", l, TOP_RIGHT, {-290.0f, -26.0f}, {420.0f, 70.0f}, TOP_RIGHT);
    auto shareList = MakeButton("ShareAchievementsButton", l, TOP_RIGHT, {-40.0f, -20.0f}, {230.0f, 78.0f},
                                Palette::ORANGE, "Share", icons.share, 36.0f);
    Label(Box("Caption", points->transform(), RIGHT, {0.0f, 0.0f}, {130.0f, 70.0f}, RIGHT), "points", 36.0f,
          Palette::MUTED, TextAlignment::MiddleRight);
    stats->achievementScore = Label(Box("Value", points->transform(), RIGHT, {-140.0f, 0.0f}, {200.0f, 70.0f}, RIGHT),
                                    "0", 48.0f, Palette::GOLD, TextAlignment::MiddleRight);
    auto* view = Box("AchievementList", l, TOP, {0.0f, -112.0f}, {1160.0f, 462.0f});
    dv::ui::ScrollRect* scroll = nullptr;
    dv::ui::RectTransform* rows = MakeScrollList("Viewport", view, &scroll);
    rows->gameObject()->GetComponent<ListStack>()->spacing = 8.0f;
    list->AddComponent<ForceScroll>()->scrollview = scroll;
    list->AddComponent<ScrollToFocus>()->scroll = scroll;
    if (AchievementManager* am = dv::FindObjectOfType<AchievementManager>()) {
        am->content = rows->transform();
        am->achievementItemPrefab = AchievementRowTemplate();
    }

    const char* names[] = {"TabRecords", "TabAchievements"};
    const char* texts[] = {"Records", "Achievements"};
    stats->bottom_btn = {nullptr};
    stats->Panels = {nullptr, records, list};
    // The panel's header is its tab row; a shared picture shows the game's logo there instead.
    auto* header = Box("StatsTitle", card, TOP, {0.0f, 106.0f}, {940.0f, 100.0f});
    for (int i = 0; i < 2; ++i) {
        ButtonParts tab = MakeTab(names[i], header->transform(), CENTER, {-240.0f + 480.0f * i, 0.0f}, {460.0f, 100.0f},
                                  texts[i], i == 0 ? icons.trophy : icons.star, 38.0f);
        dv::Ref<StatsManager> target = stats;
        const int32_t index = i + 1;
        tab.button->onClick.AddListener([target, index] {
            if (StatsManager* s = target.get()) s->animBottom_Button(index);
        });
        stats->bottom_btn.emplace_back(tab.box->gameObject());
        if (index == StatsManager::ACHIEVEMENTS_TAB) b.defaults[4] = tab.button;
    }
    GameObject* logo = MakeGameLogo("GameLogo", card, TOP, {0.0f, 106.0f}, {560.0f, 100.0f});
    if (Sharing* sharing = b.sharing) {
        sharing->gameLogo = logo;
        sharing->statsTitle = header->gameObject();
        sharing->shareScoreButton = shareRecords.box->gameObject();
        sharing->shareScoreButtonAchievement = shareList.box->gameObject();
        shareRecords.button->onClick.AddListener(sharing, &Sharing::ShareScreenShotUsingShareSheet);
        shareList.button->onClick.AddListener(sharing, &Sharing::ShareScreenShotUsingShareSheetAchievement);
    }
    records->SetActive(false);
    list->SetActive(false);
}

}  // namespace content
