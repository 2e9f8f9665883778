#pragma once
// LoginWindowView: the login window. Its class-wide `loggedIn` is the game's single
// signed-in flag: false when the process starts, set by a completed sign-in and cleared by
// signing out. The sign-in flows themselves belong to the online account code.
//
//   if (LoginWindowView::loggedIn && RankingManager::instance) RankingManager::instance->GetLeaderboarder();

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

class LoginWindowView : public dv::Component {
public:
    // The first live window wins; a destroyed one reads as absent.
    static dv::Ref<LoginWindowView> instance;
    static bool loggedIn;

    dv::Ref<dv::GameObject> playerRankWindow;
    dv::Ref<dv::GameObject> loadingRankText;
    bool onlyFacebook = true;
    bool loggedFromRank = false;

    void Awake() override;
};
