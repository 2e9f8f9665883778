// The online account end to end, through the game's screens against its own server on
// loopback: a guest's run on the leaderboard, registration and a sign-out that lasts, the same
// account on a second computer with the records merged by maximum, equal scores in the
// service's order, paging and "my rank" among 1,000 players, and no server at all.
#include "content/online/OnlineGame.h"
#include "online/MainPlayerListing.h"
#include "online/PlayFabAuthService.h"
#include "persistence/SaveSystem.h"

namespace {

using content::test::OnlineGame;

class OnlineEndToEndTest : public OnlineGame {};

// The records of the live run controller, as the save files and the sync see them.
struct Records {
    int32_t bestScore;
    float bestRun;
};
void SetRecords(Records r) {
    GameManager* gm = GameManager::instance;
    gm->bestScore = r.bestScore;
    gm->bestDistanceCovered = r.bestRun;
    gm->SaveStats();
}

TEST_F(OnlineEndToEndTest, AGuestsRunIsOnTheLeaderboardWithItsScore) {
    LoadMenu();
    EXPECT_EQ(TextOf("AccountButton"), "Login");
    SignInAsGuestFromOptions();
    EXPECT_EQ(TextOf("SignedInAs"), "Signed in as guest");
    EXPECT_EQ(TextOf("AccountButton"), "Logout");
    CloseOptions();

    PlayRun(6.0);
    const int32_t best = GameManager::instance->bestScore;
    ASSERT_GT(best, 0);
    // The results' own board has the run's score, though it was asked for when the run began.
    Tap("TabFriends");
    ASSERT_TRUE(WaitUntil([] { return Rows().size() == 1; }));
    EXPECT_EQ(Rows()[0]->playerScoreText->text(), std::to_string(best));
    BackToMenu();
    Tap("TabRanking");
    ASSERT_TRUE(WaitUntil([] { return Rows().size() == 1; }));
    RankingListing* row = Rows()[0];
    EXPECT_EQ(row->playerRank->text(), "#1");
    EXPECT_EQ(row->playerScoreText->text(), std::to_string(best));
    EXPECT_EQ(RankingManager::instance->mainPlayerListing->playerScoreText->text(), std::to_string(best))
        << "the player's own row is pinned";
}

TEST_F(OnlineEndToEndTest, RegistrationASignOutThatLastsAndTheSameAccountElsewhere) {
    const std::string email = "runner@example.org", password = "zombies-are-slow";
    LoadMenu();
    SetRecords({500, 120.5f});
    OpenLoginWindowFromOptions();
    Type("EmailField", email);
    Type("PasswordField", password);
    Tap("NewAccountButton");
    ASSERT_TRUE(Shown("RegisterPanel"));
    EXPECT_EQ(Named("PasswordField")->GetComponent<dv::ui::InputField>()->text(), password) << "kept until the press";
    Type("ConfirmPasswordField", password);
    Tap("RegisterButton");
    ASSERT_TRUE(WaitUntil([] { return LoginWindowView::loggedIn; })) << TextOf("LoginMessage");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(TextOf("SignedInAs"), "Signed in as " + email);
    EXPECT_TRUE(Named("PasswordField")->GetComponent<dv::ui::InputField>()->text().empty());

    // Sign out; it lasts through a restart of the game.
    Tap("SignOutButton");
    EXPECT_FALSE(LoginWindowView::loggedIn);
    EXPECT_EQ(TextOf("AccountButton"), "Login");
    RestartGame();
    LoadMenu();
    Simulate(1.0);
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(LoginWindowView::loggedIn);

    // A second computer with records of its own: the e-mail sign-in merges both by maximum.
    dv::test::TempDir second;
    RestartGame(second.path());
    LoadMenu();
    SetRecords({100, 900.0f});
    OpenLoginWindowFromOptions();
    Type("EmailField", email);
    Type("PasswordField", "wrong-password");
    Tap("SignInButton");
    ASSERT_TRUE(WaitUntil([] { return TextOf("LoginMessage") != "Signing in..."; }));
    EXPECT_EQ(TextOf("LoginMessage"), "Wrong e-mail address or password.");
    Type("PasswordField", password);
    Tap("SignInButton");
    ASSERT_TRUE(WaitUntil([] { return LoginWindowView::loggedIn; })) << TextOf("LoginMessage");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(GameManager::instance->bestScore, 500) << "the service's better score";
    EXPECT_FLOAT_EQ(GameManager::instance->bestDistanceCovered, 900.0f) << "this computer's longer run";
    CloseOptions();
    Tap("TabRanking");
    ASSERT_TRUE(WaitUntil([] { return Rows().size() == 1; }));
    EXPECT_EQ(Rows()[0]->playerScoreText->text(), "500");

    // Back on the first computer: signing in brings the longer run there too.
    RestartGame();
    LoadMenu();
    OpenLoginWindowFromOptions();
    Type("EmailField", email);
    Type("PasswordField", password);
    Tap("SignInButton");
    ASSERT_TRUE(WaitUntil([] { return LoginWindowView::loggedIn; }));
    ASSERT_TRUE(Settle());
    EXPECT_FLOAT_EQ(GameManager::instance->bestDistanceCovered, 900.0f);
    EXPECT_EQ(GameManager::instance->bestScore, 500);
}

TEST_F(OnlineEndToEndTest, EqualScoresRankByWhoReachedThemFirst) {
    SeedPlayer("early-bird", 700);
    LoadMenu();
    SetRecords({700, 10.0f});
    SignInAsGuestFromOptions();
    SeedPlayer("latecomer", 700);
    CloseOptions();
    Tap("TabRanking");
    ASSERT_TRUE(WaitUntil([] { return Rows().size() == 3; }));
    const auto rows = Rows();
    EXPECT_EQ(rows[0]->playerNameText->text(), "early-bird");
    EXPECT_EQ(rows[1]->normalbackground->sprite, rows[1]->mainPlayerBakcground) << "this player is second";
    EXPECT_EQ(rows[2]->playerNameText->text(), "latecomer");
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i]->playerRank->text(), "#" + std::to_string(i + 1));
        EXPECT_EQ(rows[i]->playerScoreText->text(), "700");
    }
}

TEST_F(OnlineEndToEndTest, PagingAndMyRankAmongAThousandPlayers) {
    // Scores 2, 4, ... 2000: 500 of them are above the player's 1001, which ranks 501st.
    for (int i = 1; i <= 1000; ++i) SeedPlayer("seed-" + std::to_string(i), 2 * i);
    LoadMenu();
    SetRecords({1001, 10.0f});
    SignInAsGuestFromOptions();
    Simulate(4.5);  // the first load after a sign-in shows the player's window
    CloseOptions();
    Tap("TabRanking");
    ASSERT_TRUE(WaitUntil([] { return Rows().size() == 25; }));
    EXPECT_EQ(Rows()[0]->playerScoreText->text(), "2000");
    EXPECT_EQ(TextOf("PageText"), "1 - 25");
    EXPECT_EQ(RankingManager::instance->mainPlayerListing->playerRank->text(), "") << "not on this page yet";

    Tap("NextPageButton");
    ASSERT_TRUE(WaitUntil([] { return Rows().size() == 25 && TextOf("PageText") == "26 - 50"; }));
    EXPECT_EQ(Rows()[0]->playerRank->text(), "#26");

    Tap("MyRankButton");
    ASSERT_TRUE(WaitUntil([] { return Rows().size() == 25 && TextOf("PageText") == "498 - 522"; }));
    EXPECT_EQ(Rows()[3]->playerRank->text(), "#501") << "the player's row is the fourth";
    EXPECT_EQ(Rows()[3]->playerScoreText->text(), "1001");
    EXPECT_EQ(RankingManager::instance->mainPlayerListing->playerRank->text(), "#501");
    EXPECT_TRUE(RankingManager::instance->mainPlayerListing->playerIcon->sprite) << "the scene's picture, not a blank";

    Tap("PreviousPageButton");
    ASSERT_TRUE(WaitUntil([] { return TextOf("PageText") == "473 - 497"; }));
}

TEST_F(OnlineEndToEndTest, WithoutTheServerTheBoardSaysSoAndNoRecordIsLost) {
    LoadMenu();
    SignInAsGuestFromOptions();
    CloseOptions();
    server.reset();  // the server is gone: no network

    PlayRun(5.0);
    const int32_t best = GameManager::instance->bestScore;
    ASSERT_GT(best, 0);
    BackToMenu();
    Tap("TabRanking");
    ASSERT_TRUE(WaitUntil([] { return Shown("ErrorState"); }));
    EXPECT_TRUE(Rows().empty());
    Tap("RetryButton");
    ASSERT_TRUE(WaitUntil([] { return Shown("ErrorState"); }));
    EXPECT_EQ(dv::SaveSystem::LoadStats()->bestScore, best) << "the record is on disk";
    RestartGame();
    LoadMenu();
    EXPECT_EQ(GameManager::instance->bestScore, best);

    // Signing in now says why it cannot.
    OpenLoginWindowFromOptions();
    Tap("GuestButton");
    ASSERT_TRUE(WaitUntil([] { return TextOf("LoginMessage") != "Signing in..."; }));
    EXPECT_EQ(TextOf("LoginMessage"), "No connection to the game server. Check your connection and try again.");
}

}  // namespace
