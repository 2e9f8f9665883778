#pragma once
// The online account's screens, the same in the menu and the run scene: the login window (the
// sign-in form, registration and the signed-in view) over everything else, the leaderboard in
// a card's place with its sign-in prompt, loading, empty and error states, and the stats window
// of a pressed row. Each scene builds the leaderboard first, then the login window that drives
// it.
//
//   RankingManager* board = content::BuildLeaderboard({.place = card, .windows = windows, .width = 1160});
//   LoginWindowView* login = content::BuildLoginWindow(windows, *board);
//   content::BuildAccountRow(optionsCard, {0.0f, -430.0f}, 780.0f);   // the menu's options entry

#include "platform/engine/Math.h"

namespace dv {
class Transform;
namespace ui {
class Button;
}
}  // namespace dv
class LoginWindowView;
class RankingManager;

namespace content {

struct LeaderboardPlace {
    dv::Transform* place = nullptr;    // the box the leaderboard fills
    dv::Transform* windows = nullptr;  // where the stats window goes
    float width = 1160.0f;             // of the rows
    float height = 580.0f;             // of the whole place
};

struct LeaderboardParts {
    RankingManager* ranking = nullptr;
    dv::ui::Button* signIn = nullptr;  // the prompt's button (the screen's default while signed out)
};

LeaderboardParts BuildLeaderboard(const LeaderboardPlace& where);
// The login window in `windows`, wired to the leaderboard's prompt, loading state and pinned
// row. Its view is on an object of its own that stays active.
LoginWindowView* BuildLoginWindow(dv::Transform* windows, RankingManager& board);
// The options screen's account line: what account is signed in, and the Login / Logout button
// (with the ItemForLoginHolder the menu's login window takes them from).
void BuildAccountRow(dv::Transform* parent, dv::Vector2 at, float width);

}  // namespace content
