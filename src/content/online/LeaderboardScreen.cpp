// The leaderboard in its place: the sign-in prompt while signed out; the page of rows with the
// paging bar over it and the player's own row pinned under it; the loading, empty and error
// states over the rows; and the stats window of a pressed row.
#include "content/menu/MenuFocus.h"
#include "content/online/OnlineScreens.h"
#include "content/ui/Icons.h"
#include "content/ui/ListStack.h"
#include "content/ui/UiKit.h"

#include "online/InitStats.h"
#include "online/MainPlayerListing.h"
#include "online/RankingListing.h"
#include "online/RankingManager.h"
#include "platform/engine/Core.h"
#include "platform/engine/ui/Ui.h"

namespace content {

using namespace content::ui;
using dv::GameObject;
using dv::Vector2;
using dv::ui::TextAlignment;

namespace {

constexpr Vector2 TOP{0.5f, 1.0f}, BOTTOM{0.5f, 0.0f}, CENTER{0.5f, 0.5f}, LEFT{0.0f, 0.5f}, RIGHT{1.0f, 0.5f};
constexpr float ROW_HEIGHT = 68.0f;
constexpr float BAR_HEIGHT = 76.0f;
constexpr float PINNED_HEIGHT = 96.0f;

MedalSprites Five(const std::shared_ptr<dv::Sprite>& medal) { return MedalSprites(5, medal); }

// The parts a row and the pinned panel share: medal, rank, picture, name and score.
struct RowParts {
    dv::ui::Image* medal = nullptr;
    dv::ui::Text* rank = nullptr;
    dv::ui::Image* icon = nullptr;
    dv::ui::Text* name = nullptr;
    dv::ui::Text* score = nullptr;
};

RowParts RowContent(dv::Transform* row, float width, float height) {
    const Icons& icons = Icons::Get();
    RowParts parts;
    const float side = height - 16.0f;
    const float rankX = 14.0f + side, avatarX = rankX + 130.0f, nameX = avatarX + side + 16.0f;
    const float scoreWidth = 200.0f;
    parts.medal = Picture(Box("Medal", row, LEFT, {10.0f, 0.0f}, {side, side}, LEFT), icons.medalGold, Palette::WHITE);
    parts.medal->gameObject()->SetActive(false);
    parts.rank = Label(Box("Rank", row, LEFT, {rankX, 0.0f}, {130.0f, height}, LEFT), "", 36.0f, Palette::GOLD,
                       TextAlignment::MiddleLeft);
    parts.icon = Picture(Box("Avatar", row, LEFT, {avatarX, 0.0f}, {side, side}, LEFT), icons.people, Palette::WHITE);
    parts.name = Label(Box("Name", row, LEFT, {nameX, 0.0f}, {width - nameX - scoreWidth - 24.0f, height}, LEFT), "",
                       36.0f, Palette::WHITE, TextAlignment::MiddleLeft);
    parts.name->richText = false;
    parts.name->wordWrap = false;
    parts.score = Label(Box("Score", row, RIGHT, {-24.0f, 0.0f}, {scoreWidth, height}, RIGHT), "", 38.0f, Palette::GOLD,
                        TextAlignment::MiddleRight);
    return parts;
}

// A row and the pinned panel have the same labels, pictures and medal lists.
template <class Listing>
void FillListing(Listing& listing, const RowParts& parts) {
    const Icons& icons = Icons::Get();
    listing.rankOneImg = parts.medal;
    listing.playerRank = parts.rank;
    listing.playerIcon = parts.icon;
    listing.playerNameText = parts.name;
    listing.playerScoreText = parts.score;
    listing.goldMedals = Five(icons.medalGold);
    listing.silverMedals = Five(icons.medalSilver);
    listing.bronzeMedals = Five(icons.medalBronze);
}

dv::Prefab RowTemplate(float width) {
    return dv::Prefab("RankingRow", [width](GameObject& root) {
        const Icons& icons = Icons::Get();
        auto* row = dv::ui::RectTransform::Of(&root);
        row->sizeDelta = {0.0f, ROW_HEIGHT};
        dv::ui::Image* back = Picture(row, icons.rowNormal, Palette::WHITE, true, true);
        auto* listing = root.AddComponent<RankingListing>();
        listing->normalbackground = back;
        listing->mainPlayerBakcground = icons.rowOwn;
        // The width follows the list; the parts hang from its two ends.
        FillListing(*listing, RowContent(row->transform(), width, ROW_HEIGHT));
        auto* button = root.AddComponent<dv::ui::Button>();
        button->targetGraphic = back;
        button->colors.highlightedColor = {1.0f, 1.0f, 1.0f, 1.0f};
        button->colors.normalColor = {0.9f, 0.9f, 0.95f, 1.0f};
    });
}

// A list that scrolls in `box`: returns the rectangle the rows go in.
dv::ui::RectTransform* ScrollList(dv::ui::RectTransform* box, dv::ui::ScrollRect** outScroll) {
    auto* viewport = FillBox("Viewport", box->transform());
    Picture(viewport, nullptr, {0.0f, 0.0f, 0.0f, 0.0f}, false, true);
    viewport->gameObject()->AddComponent<dv::ui::RectMask>();
    auto* scroll = viewport->gameObject()->AddComponent<dv::ui::ScrollRect>();
    auto* rows = dv::ui::RectTransform::Create("Rows", viewport->transform());
    rows->anchorMin = {0.0f, 1.0f};
    rows->anchorMax = {1.0f, 1.0f};
    rows->pivot = {0.5f, 1.0f};
    rows->sizeDelta = {0.0f, 0.0f};
    rows->gameObject()->AddComponent<ListStack>()->spacing = 6.0f;
    scroll->content = rows;
    scroll->viewport = viewport;
    scroll->scrollSensitivity = 60.0f;
    *outScroll = scroll;
    return rows;
}

// A state over the rows: a picture, a line and a smaller one.
GameObject* State(const std::string& name, dv::Transform* parent, std::shared_ptr<dv::Sprite> icon,
                  const std::string& line, const std::string& note, float width) {
    auto* box = FillBox(name, parent);
    Picture(Box("Icon", box->transform(), TOP, {0.0f, -16.0f}, {96.0f, 96.0f}), std::move(icon), Palette::WHITE);
    Label(Box("Line", box->transform(), TOP, {0.0f, -120.0f}, {width, 64.0f}), line, 46.0f, Palette::WHITE);
    Label(Box("Note", box->transform(), TOP, {0.0f, -186.0f}, {width - 40.0f, 90.0f}), note, 34.0f, Palette::MUTED,
          TextAlignment::UpperCenter, false);
    box->gameObject()->SetActive(false);
    return box->gameObject();
}

InitStats* StatsWindow(dv::Transform* windows) {
    const Icons& icons = Icons::Get();
    auto* root = FillBox("RankStatsWindow", windows);
    Picture(root, nullptr, Palette::BACKDROP, false, true);
    auto* card = Box("Card", root->transform(), CENTER, {0.0f, 0.0f}, {900.0f, 620.0f});
    Picture(card, icons.panel, {Palette::CARD.r, Palette::CARD.g, Palette::CARD.b, 1.0f}, true);
    dv::Transform* c = card->transform();
    auto* stats = root->gameObject()->AddComponent<InitStats>();
    stats->Avatar = Picture(Box("Avatar", c, TOP, {-340.0f, -40.0f}, {110.0f, 110.0f}), icons.people, Palette::WHITE);
    stats->rankOneImg =
        Picture(Box("Medal", c, TOP, {340.0f, -40.0f}, {110.0f, 110.0f}), icons.medalGold, Palette::WHITE);
    stats->rankOneImg->gameObject()->SetActive(false);
    stats->Playername = Label(Box("Name", c, TOP, {0.0f, -56.0f}, {540.0f, 90.0f}), "", 48.0f, Palette::WHITE);
    stats->Playername->richText = false;
    stats->Playername->wordWrap = false;
    stats->goldMedals = Five(icons.medalGold);
    stats->silverMedals = Five(icons.medalSilver);
    stats->bronzeMedals = Five(icons.medalBronze);
    auto line = [&](const char* name, const char* caption, float y, std::shared_ptr<dv::Sprite> icon) {
        auto* row = Box(name, c, TOP, {0.0f, y}, {760.0f, 92.0f});
        Picture(row, icons.pill, {0.05f, 0.07f, 0.18f, 0.45f}, true);
        Picture(Box("Icon", row->transform(), LEFT, {20.0f, 0.0f}, {68.0f, 68.0f}, LEFT), std::move(icon),
                Palette::WHITE);
        Label(Box("Caption", row->transform(), LEFT, {110.0f, 0.0f}, {400.0f, 76.0f}, LEFT), caption, 40.0f,
              Palette::MUTED, TextAlignment::MiddleLeft);
        return Label(Box("Value", row->transform(), RIGHT, {-34.0f, 0.0f}, {300.0f, 80.0f}, RIGHT), "", 52.0f,
                     Palette::WHITE, TextAlignment::MiddleRight);
    };
    stats->Rank = line("RankRow", "Rank", -186.0f, icons.crown);
    stats->BestScore = line("ScoreRow", "Best score", -294.0f, icons.trophy);
    auto close = MakeButton("CloseRankStatsButton", c, BOTTOM, {0.0f, 44.0f}, {360.0f, 110.0f}, Palette::BLUE, "Close",
                            nullptr, 46.0f);
    dv::Ref<GameObject> target = root->gameObject();
    close.button->onClick.AddListener([target] {
        if (GameObject* w = target) w->SetActive(false);
    });
    auto* scope = root->gameObject()->AddComponent<dv::ui::FocusScope>();
    scope->defaultSelectable = close.button;
    scope->backButton = close.button;
    root->gameObject()->SetActive(false);
    return stats;
}

}  // namespace

LeaderboardParts BuildLeaderboard(const LeaderboardPlace& where) {
    const Icons& icons = Icons::Get();
    LeaderboardParts out;
    // The manager stays active: its first-load routine and its answers outlive the panel's visits.
    auto* ranking = GameObject::Create("RankingManager")->AddComponent<RankingManager>();
    out.ranking = ranking;
    ranking->listingPrefab = RowTemplate(where.width);
    ranking->StatsWindow = StatsWindow(where.windows);
    const float w = where.width;

    // Signed out: the prompt.
    auto* prompt = FillBox("SignInPrompt", where.place);
    Picture(Box("Icon", prompt->transform(), TOP, {0.0f, -50.0f}, {140.0f, 140.0f}), icons.trophy, Palette::WHITE);
    Label(Box("Line", prompt->transform(), TOP, {0.0f, -210.0f}, {w, 80.0f}), "Sign in to see how you rank", 50.0f,
          Palette::WHITE);
    Label(Box("Note", prompt->transform(), TOP, {0.0f, -290.0f}, {w - 80.0f, 110.0f}),
          "Your best score goes on the online leaderboard. Play as a guest, or sign in with e-mail.", 34.0f,
          Palette::MUTED, TextAlignment::UpperCenter, false);
    auto signIn = MakeButton("RankSignInButton", prompt->transform(), BOTTOM, {0.0f, 40.0f}, {400.0f, 110.0f},
                             Palette::GREEN, "Sign in", icons.people, 46.0f);
    out.signIn = signIn.button;
    ranking->NotLoggedInWindow = prompt->gameObject();

    // The page: the paging bar, the rows, the pinned own row.
    auto* panel = FillBox("Leaderboard", where.place);
    dv::Transform* p = panel->transform();
    ranking->leaderboardPanel = panel->gameObject();
    // The paging bar's buttons, narrower in a narrow place (the results' card).
    const float BAR_BUTTON = w < 1000.0f ? 190.0f : 220.0f;
    const float barFont = w < 1000.0f ? 32.0f : 34.0f;
    auto previous = MakeButton("PreviousPageButton", p, {0.0f, 1.0f}, {0.0f, 0.0f}, {BAR_BUTTON, BAR_HEIGHT - 8.0f},
                               Palette::BLUE, "Previous", nullptr, barFont);
    previous.box->pivot = {0.0f, 1.0f};
    previous.button->onClick.AddListener(ranking, &RankingManager::MovePreviousPageOnLeaderboard);
    ranking->previousPageButton = previous.button;
    auto next = MakeButton("NextPageButton", p, {1.0f, 1.0f}, {0.0f, 0.0f}, {BAR_BUTTON, BAR_HEIGHT - 8.0f},
                           Palette::BLUE, "Next", nullptr, barFont);
    next.box->pivot = {1.0f, 1.0f};
    next.button->onClick.AddListener(ranking, &RankingManager::MoveNextPageOnLeaderboard);
    ranking->nextPageButton = next.button;
    // "My rank" beside next; the page's span between it and previous.
    auto mine = MakeButton("MyRankButton", p, {1.0f, 1.0f}, {-BAR_BUTTON - 16.0f, 0.0f},
                           {BAR_BUTTON, BAR_HEIGHT - 8.0f}, Palette::GREEN, "My rank", nullptr, barFont);
    mine.box->pivot = {1.0f, 1.0f};
    mine.button->onClick.AddListener(ranking, &RankingManager::PlayerPageOnLeaderboard);
    mine.button->interactable = false;
    ranking->playerRankButton = mine.button;
    const float spanWidth = w - 3.0f * BAR_BUTTON - 32.0f;
    ranking->pageText =
        Label(Box("PageText", p, {0.0f, 1.0f}, {BAR_BUTTON, 0.0f}, {spanWidth, BAR_HEIGHT - 8.0f}, {0.0f, 1.0f}), "",
              36.0f, Palette::MUTED);

    const float listHeight = where.height - BAR_HEIGHT - PINNED_HEIGHT - 16.0f;
    auto* list = Box("List", p, TOP, {0.0f, -BAR_HEIGHT}, {w, listHeight});
    dv::ui::ScrollRect* scroll = nullptr;
    ranking->listingContainer = ScrollList(list, &scroll)->transform();
    panel->gameObject()->AddComponent<ScrollToFocus>()->scroll = scroll;

    auto* pinned = Box("PlayerRankWindow", p, BOTTOM, {0.0f, 0.0f}, {w, PINNED_HEIGHT});
    Picture(pinned, icons.rowOwn, Palette::WHITE, true);
    auto* own = pinned->gameObject()->AddComponent<MainPlayerListing>();
    FillListing(*own, RowContent(pinned->transform(), w, PINNED_HEIGHT));
    ranking->mainPlayerListing = own;
    pinned->gameObject()->SetActive(false);
    panel->gameObject()->SetActive(false);

    // The states over the rows.
    auto* states = Box("States", where.place, TOP, {0.0f, -BAR_HEIGHT}, {w, listHeight});
    dv::Transform* s = states->transform();
    ranking->loadingState = State("LoadingState", s, icons.star, "Loading the leaderboard...", "", w);
    ranking->emptyState = State("EmptyState", s, icons.trophy, "No scores yet",
                                "Finish a run while signed in and your score is the first one here.", w);
    GameObject* error = State("ErrorState", s, icons.skull, "Can't reach the leaderboard",
                              "The game server did not answer. Your records are safe on this computer.", w);
    auto retry = MakeButton("RetryButton", error->transform(), TOP, {0.0f, -284.0f}, {320.0f, 88.0f}, Palette::GREEN,
                            "Retry", icons.restart, 44.0f);
    retry.button->onClick.AddListener(ranking, &RankingManager::RetryLeaderboard);
    ranking->errorState = error;
    return out;
}

}  // namespace content
