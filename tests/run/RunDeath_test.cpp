// Contacts and the end of a life: hazards, pickups, records and score, the death screen,
// save-me, revive, game over and leaving the run; analytics of each end.
#include "RunScene.h"

#include "ads/AdsManager.h"
#include "persistence/PrefKeys.h"
#include "persistence/SaveSystem.h"

#include <limits>

namespace {
std::vector<std::string> Texts(dv::ui::Text* const (&labels)[5]) {
    std::vector<std::string> out;
    for (auto* l : labels) out.push_back(l->text());
    return out;
}
}  // namespace

class RunDeathTest : public RunSceneTest {
protected:
    // Starts the run and lets it move for a moment.
    void StartRun(double seconds = 0.5) {
        Touch();
        Simulate(seconds);
    }
    void HitTheHazard() {
        PutOnRunner(hazard);
        hazard->SetActive(false);
    }
    // From a hit to the running save-me countdown.
    void WaitForSaveMe() {
        ASSERT_TRUE(RunUntil([&] { return gm->onDeathScreen; }, 2.0));
    }
    void WaitForResults() {
        ASSERT_TRUE(RunUntil([&] { return AnimBool("toGameOver"); }, 30.0));
    }
};

TEST_F(RunDeathTest, HazardHitRunsTheWholeChainInOrder) {
    BuildRun();
    StartRun();
    gm->AddCoins();
    HitTheHazard();

    // At once: the world stops, the runner is down, the labels read "0", the stats are saved.
    EXPECT_FALSE(gm->canMove);
    EXPECT_FALSE(GameManager::_canMove);
    EXPECT_TRUE(runner->hazardColider);
    EXPECT_EQ(Texts(resultLabels), std::vector<std::string>(5, "0"));
    EXPECT_FALSE(pauseButton->activeSelf());
    std::optional<dv::StatsData> saved = dv::SaveSystem::LoadStats();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->coinsCollected, 1);
    EXPECT_EQ(saved->bestScore, gm->runScore);
    EXPECT_GT(gm->bestDistanceCovered, 0.0f);

    // After the delay the death screen opens with five revives, the countdown 0.7 s later.
    EXPECT_FALSE(deathScreen->activeSelf());
    ASSERT_TRUE(RunUntil([&] { return deathScreen->activeSelf(); }, 1.0));
    EXPECT_FALSE(inGameScreen->activeSelf());
    EXPECT_EQ(gm->reviveAmountText->text(), "5");
    EXPECT_FALSE(AnimBool("isPlaying"));
    const double shown = dv::Time::time();
    WaitForSaveMe();
    EXPECT_NEAR(dv::Time::time() - shown, 0.7, 0.03);

    // The bar runs out: the results, and 1.9 s later their numbers count up.
    WaitForResults();
    EXPECT_TRUE(gm->renderScreenObject->activeSelf());
    EXPECT_FALSE(doubcoinButton->activeSelf());  // 1 coin: no double-coins offer
    EXPECT_EQ(resultLabels[3]->text(), "0");     // lifetime total of infected people
    Simulate(1.8);
    EXPECT_FALSE(gm->deathStatsLerp);
    Simulate(0.2);
    EXPECT_TRUE(gm->deathStatsLerp);
    Simulate(2.0);
    EXPECT_EQ(resultLabels[0]->text(), "1");
    EXPECT_EQ(resultLabels[1]->text(), fmt::format("{} M", static_cast<int>(gm->distanceCovered)));
    EXPECT_EQ(resultLabels[4]->text(), std::to_string(gm->runScore));
}

TEST_F(RunDeathTest, HazardsDoNothingWhileInvincibleDownOrInTheTutorial) {
    BuildRun();
    StartRun();
    runner->invincibleTimer = 0.1f;
    HitTheHazard();
    EXPECT_TRUE(gm->canMove);
    runner->invincibleTimer = 0.0f;
    gm->isTutorial = true;
    HitTheHazard();
    EXPECT_TRUE(gm->canMove);
    gm->isTutorial = false;
    PutOnRunner(coin);  // pickups count in every case
    EXPECT_EQ(gm->runCoins, 1);
    EXPECT_FALSE(coin->activeSelf());
}

TEST_F(RunDeathTest, BigCoinsUnlockFirstCoinWhenTheyReachOrPassOneHundred) {
    // 99 + 10 passes 100 without landing on it: still the 100-coin achievement.
    struct Case {
        int before;
        int after;
        bool unlocked;
    };
    for (Case c : {Case{89, 99, false}, Case{90, 100, true}, Case{99, 109, true}}) {
        SCOPED_TRACE(c.before);
        FreshEngine();
        BuildRun();
        StartRun(0.1);
        for (int i = 0; i < c.before; ++i) gm->AddCoins();
        EXPECT_FALSE(Unlocked(Achievements::FirstCoin));
        PutOnRunner(bigCoin);
        EXPECT_EQ(gm->runCoins, c.after);
        EXPECT_EQ(coinsText->text(), std::to_string(c.after));
        EXPECT_EQ(Unlocked(Achievements::FirstCoin), c.unlocked);
        EXPECT_EQ(
            dv::Prefs::GetInt(
                AchievementDatabase::Catalogue()->AchievementsArray()[static_cast<size_t>(Achievements::FirstCoin)].id),
            c.unlocked ? 1 : 0);
    }
}

TEST_F(RunDeathTest, AnInfectedPersonCountsOnceAndDisappearsThreeSecondsLater) {
    BuildRun();
    StartRun();
    fearBar->SetValue(40.0f);
    fear->lerpDecrease = 40.0f;
    PutOnRunner(person->gameObject());
    EXPECT_EQ(gm->infectedCollected, 1);
    EXPECT_FALSE(person->notKilled);
    EXPECT_TRUE(person->anim->GetBool("IsDead"));
    EXPECT_NEAR(fear->lerpDecrease, 60.0f, 0.5f);
    EXPECT_EQ(person->theRB->constraints, dv::RigidbodyConstraints::NONE);

    // Bumped again (the trigger re-entered): nothing more.
    person->gameObject()->SetActive(false);
    PutOnRunner(person->gameObject());
    EXPECT_EQ(gm->infectedCollected, 1);
    // 3 s after the bump the person is removed from the scene, not left behind inactive.
    const dv::Ref<dv::GameObject> bumped = person->gameObject();
    Simulate(3.1);
    EXPECT_EQ(bumped.get(), nullptr);
}

TEST_F(RunDeathTest, ScoreAndRecordsAtTheEndOfALife) {
    // 234.9 m, 7 infected, 40 coins: 234 + 245 + 400. Equal to the best is no record.
    struct Case {
        int bestBefore;
        bool record;
    };
    for (Case c : {Case{0, true}, Case{879, false}}) {
        SCOPED_TRACE(c.bestBefore);
        FreshEngine();
        BuildRun();
        dv::Prefs::SetString(dv::PREF_SELECTED_CHAR, "Zed");
        StartRun(0.1);
        gm->canMove = false;  // hold the distance where the case puts it
        gm->distanceCovered = 234.9f;
        gm->infectedCollected = 7;
        gm->runCoins = 40;
        gm->bestScore = c.bestBefore;
        analytics->Clear();
        gm->HitHazard();
        EXPECT_EQ(gm->runScore, 879);
        EXPECT_EQ(gm->bestScore, 879);
        EXPECT_EQ(gm->scoreCrown->activeSelf(), c.record);
        EXPECT_TRUE(gm->meterCrown->activeSelf());
        EXPECT_FLOAT_EQ(gm->bestDistanceCovered, 234.9f);
        EXPECT_EQ(gm->bestInfectedCollected, 7);
        const auto highscores = analytics->Events("highscore");
        ASSERT_EQ(highscores.size(), c.record ? 1u : 0u);
        if (c.record) {
            EXPECT_EQ(highscores[0].parameters,
                      (std::vector<dv::AnalyticsParameter>{{"scoreamount", int32_t{879}}, {"character", "Zed"}}));
        }
    }
}

TEST_F(RunDeathTest, EachLifeAddsOnlyThePeopleBumpedSinceTheLastDeath) {
    BuildRun();
    StartRun(0.1);
    const int start = gm->totalInfectedCollected;
    int previous = start;
    for (int bumps : {10, 15, 20}) {
        gm->infectedCollected = bumps;
        gm->HitHazard();
        ASSERT_TRUE(RunUntil([&] { return gm->onDeathScreen; }, 2.0));
        gm->ContinuteGame();
        Simulate(1.5);  // past the invincibility
        const int added = gm->totalInfectedCollected - previous;
        previous = gm->totalInfectedCollected;
        EXPECT_EQ(added, bumps == 10 ? 10 : 5);
    }
    EXPECT_EQ(dv::SaveSystem::LoadStats()->totalInfectedCollected, start + 20);
}

TEST_F(RunDeathTest, ReviveKeepsTheRunAndProtectsTheRunnerForAWhile) {
    BuildRun();
    StartRun(1.0);
    gm->AddCoins();
    HitTheHazard();
    WaitForSaveMe();
    const float distance = gm->distanceCovered, speed = gm->worldSpeed;
    gm->ContinuteGame();

    EXPECT_TRUE(gm->canMove);
    EXPECT_TRUE(GameManager::_canMove);
    EXPECT_FALSE(deathScreen->activeSelf());
    EXPECT_TRUE(inGameScreen->activeSelf());
    EXPECT_TRUE(pauseButton->activeSelf());
    EXPECT_EQ(gm->adsWatchCount, 3);
    EXPECT_FALSE(gm->onDeathScreen);
    EXPECT_EQ(saveMeBar->value(), 100.0f);
    EXPECT_EQ(fearBar->value(), 50.0f);
    EXPECT_EQ(gm->distanceCovered, distance);
    EXPECT_EQ(gm->worldSpeed, speed);
    EXPECT_EQ(gm->runCoins, 1);
    EXPECT_FALSE(runner->hazardColider);
    EXPECT_EQ(runner->transform()->position().y, 6.0f);
    EXPECT_EQ(body->constraints, dv::RigidbodyConstraints::FREEZE_ROTATION);

    Simulate(0.1);
    HitTheHazard();  // 0.1 s after the revive: still invincible
    EXPECT_TRUE(gm->canMove);
    Simulate(1.0);
    HitTheHazard();
    EXPECT_FALSE(gm->canMove);
}

TEST_F(RunDeathTest, AReviveAfterALongFallDropsOntoTheTrackFromRest) {
    // Thrown off the edge by the hit, the runner falls for the whole death screen; revived,
    // he must land on the track, not carry that speed through the ground.
    BuildRun();
    StartRun(1.0);
    HitTheHazard();
    WaitForSaveMe();
    body->SetVelocity({4.0f, -300.0f, -6.0f});
    gm->ContinuteGame();
    EXPECT_EQ(body->velocity(), dv::Vector3(0.0f));
    Simulate(2.0);
    EXPECT_NEAR(runner->transform()->position().y, 0.1f, 0.25f);
    EXPECT_TRUE(runner->onGround);
}

TEST_F(RunDeathTest, ReviveFromTwentyDoublesTheInvincibility) {
    struct Case {
        float speed;
        float invincible;
    };
    BuildRun();
    for (Case c : {Case{19.9f, 1.0f}, Case{20.0f, 2.0f}}) {
        gm->worldSpeed = c.speed;
        runner->ResetPlayer();
        EXPECT_EQ(runner->invincibleTimer, c.invincible) << c.speed;
    }
}

TEST_F(RunDeathTest, TheDeathFlowStandsStillWhileTheClockIsStopped) {
    BuildRun();
    StartRun();
    HitTheHazard();
    dv::Time::SetTimeScale(0.0f);
    Simulate(3.0);
    EXPECT_FALSE(deathScreen->activeSelf());  // the delay before the death screen
    dv::Time::SetTimeScale(1.0f);
    ASSERT_TRUE(RunUntil([&] { return deathScreen->activeSelf(); }, 1.0));
    dv::Time::SetTimeScale(0.0f);
    Simulate(2.0);
    EXPECT_FALSE(gm->onDeathScreen);  // the 0.7 s before the countdown
    dv::Time::SetTimeScale(1.0f);
    WaitForSaveMe();
    Simulate(0.3);
    const float bar = saveMeBar->value();
    dv::Time::SetTimeScale(0.0f);
    Simulate(5.0);
    EXPECT_EQ(saveMeBar->value(), bar);  // the countdown itself
    EXPECT_FALSE(AnimBool("toGameOver"));
    dv::Time::SetTimeScale(1.0f);
    WaitForResults();
}

TEST_F(RunDeathTest, TheSixthDeathGoesStraightToTheResults) {
    BuildRun();
    StartRun();
    for (int death = 1; death <= 5; ++death) {
        SCOPED_TRACE(death);
        runner->invincibleTimer = 0.0f;
        HitTheHazard();
        WaitForSaveMe();
        EXPECT_EQ(gm->reviveAmountText->text(), std::to_string(6 - death));
        gm->ContinuteGame();
    }
    EXPECT_EQ(gm->adsWatchCount, -1);
    EXPECT_FALSE(reSpwanButton->activeSelf());
    runner->invincibleTimer = 0.0f;
    HitTheHazard();
    ASSERT_TRUE(RunUntil([&] { return deathScreen->activeSelf(); }, 1.0));
    EXPECT_TRUE(AnimBool("toGameOver"));
    EXPECT_TRUE(deathAnim->GetCurrentAnimatorStateInfo().IsName("Death Screen GameOver"));
    Simulate(1.0);
    EXPECT_FALSE(gm->onDeathScreen);
}

TEST_F(RunDeathTest, NoAdsVariantSkipsTheSaveMeAndTheDoubleCoins) {
    RunSceneOptions o;
    o.withVersionHandler = true;
    o.version = VersionHandler::VersionType::briskLane;
    BuildRun(o);
    StartRun();
    for (int i = 0; i < 20; ++i) gm->AddCoins();
    HitTheHazard();
    ASSERT_TRUE(RunUntil([&] { return deathScreen->activeSelf(); }, 1.0));
    EXPECT_FALSE(saveMeScreen->activeSelf());
    EXPECT_FALSE(reSpwanButton->activeSelf());
    EXPECT_TRUE(AnimBool("noAds"));
    EXPECT_TRUE(AnimBool("toGameOver"));
    EXPECT_FALSE(doubcoinButton->activeSelf());
    Simulate(1.0);
    EXPECT_FALSE(gm->onDeathScreen);
}

TEST_F(RunDeathTest, DoubleCoinsOfferNeedsMoreThanTenCoins) {
    for (int coins : {10, 11}) {
        SCOPED_TRACE(coins);
        FreshEngine();
        BuildRun();
        StartRun(0.1);
        for (int i = 0; i < coins; ++i) gm->AddCoins();
        HitTheHazard();
        WaitForSaveMe();
        gm->MoveToGameOverScreen();  // the skip control
        EXPECT_EQ(doubcoinButton->activeSelf(), coins == 11);
    }
}

// The rewarded ad may finish after the save-me countdown ran out: the revive then puts the
// whole screen back, the results and their portrait with it, and the next death goes through
// the save-me offer to results of its own again (here with the double coins it has earned).
TEST_F(RunDeathTest, ALateReviveClearsTheResultsAndTheNextDeathReachesThemAgain) {
    BuildRun();
    StartRun();
    gm->runCoins = 5;
    HitTheHazard();
    WaitForSaveMe();
    WaitForResults();
    ASSERT_TRUE(gm->renderScreenObject->activeSelf());
    ASSERT_FALSE(doubcoinButton->activeSelf()) << "five coins earn no double-coins offer";
    gm->ContinuteGame();  // the rewarded ad finished late
    EXPECT_FALSE(AnimBool("toGameOver"));
    EXPECT_FALSE(gm->deathScreen->activeSelf());
    EXPECT_FALSE(gm->renderScreenObject->activeSelf()) << "the results' portrait left standing in the run";
    Simulate(1.5);
    EXPECT_FALSE(gm->renderScreenObject->activeSelf());
    gm->runCoins = 40;
    HitTheHazard();
    WaitForSaveMe();
    EXPECT_FALSE(gm->renderScreenObject->activeSelf()) << "the save-me offer shows no portrait";
    WaitForResults();
    EXPECT_TRUE(gm->renderScreenObject->activeSelf());
    EXPECT_TRUE(doubcoinButton->activeSelf()) << "forty coins earn the offer";
}

TEST_F(RunDeathTest, HazardDeathWithANewBestSendsHighscoreThenDied) {
    BuildRun();
    dv::Prefs::SetString(dv::PREF_SELECTED_CHAR, "Zed");
    StartRun(1.0);
    analytics->Clear();
    HitTheHazard();
    Simulate(1.0);
    ASSERT_EQ(analytics->EventNames(), (std::vector<std::string>{"highscore", "died"}));
    EXPECT_EQ(analytics->calls()[0].parameters,
              (std::vector<dv::AnalyticsParameter>{{"scoreamount", gm->bestScore}, {"character", "Zed"}}));
    EXPECT_EQ(analytics->calls()[1].parameters, (std::vector<dv::AnalyticsParameter>{{"type", "Rock (GameObject)"}}));
}

TEST_F(RunDeathTest, LeavingSavesFirstResetsTheClockAndSaysWhere) {
    dv::SceneManager::Register("Menu", 1, [] {});
    BuildRun();
    StartRun();
    gm->AddCoins();
    gm->PauseGame();
    analytics->Clear();
    gm->PauseOpenMainMenu();
    EXPECT_EQ(dv::Time::timeScale(), 1.0f);
    EXPECT_EQ(dv::SaveSystem::LoadStats()->coinsCollected, 1);
    EXPECT_EQ(analytics->EventNames(), std::vector<std::string>{"pausescreen_menubutton"});
    Step();
    EXPECT_EQ(dv::SceneManager::GetActiveScene().name, "Menu");
}

TEST_F(RunDeathTest, DeathScreenButtonsSendTheirEvents) {
    dv::SceneManager::Register("Menu", 1, [] {});
    BuildRun();
    analytics->Clear();
    gm->DeathScreenRestart();
    gm->OpenMainMenu();
    EXPECT_EQ(analytics->EventNames(),
              (std::vector<std::string>{"deathscreen_restartbutton", "deathscreen_menubutton"}));
}

TEST_F(RunDeathTest, CoinsAndPeoplePickedUpAreSavedHoweverTheRunIsLeft) {
    // Quitting, the pause screen's menu and restart mid-life, mid-life after a revive, and on
    // the death screen (where the death has already counted the life's people): each person
    // counts once.
    struct Way {
        const char* what;
        void (*leave)(GameManager*);
    };
    const Way ways[] = {
        {"quit", [](GameManager*) { dv::Application::Quit(); }},
        {"pause, menu",
         [](GameManager* gm) {
             gm->PauseGame();
             gm->PauseOpenMainMenu();
         }},
        {"pause, restart",
         [](GameManager* gm) {
             gm->PauseGame();
             gm->Restart();
         }},
        {"results' menu", [](GameManager* gm) { gm->OpenMainMenu(); }},
    };
    struct Case {
        const char* what;
        bool dieFirst, revive;
        int peopleAfter;
    };
    for (const Way& way : ways) {
        for (const Case c : {Case{"mid-life", false, false, 0}, Case{"after a revive", true, true, 4},
                             Case{"on the death screen", true, false, 0}}) {
            SCOPED_TRACE(std::string(way.what) + ", " + c.what);
            FreshEngine();
            dv::SceneManager::Register("Menu", 1, [] {});
            BuildRun();
            StartRun();
            for (int i = 0; i < 3; ++i) gm->AddCoins();
            for (int i = 0; i < 5; ++i) gm->AddInfected();
            if (c.dieFirst) {
                gm->HitHazard();
                WaitForSaveMe();
            }
            if (c.revive) gm->ContinuteGame();
            for (int i = 0; i < c.peopleAfter; ++i) gm->AddInfected();
            way.leave(gm);
            const std::optional<dv::StatsData> saved = dv::SaveSystem::LoadStats();
            ASSERT_TRUE(saved);
            EXPECT_EQ(saved->coinsCollected, 3);
            EXPECT_EQ(saved->totalInfectedCollected, 5 + c.peopleAfter);
        }
    }
}

TEST_F(RunDeathTest, CountersStopAtTheirLimitInsteadOfWrapping) {
    constexpr int32_t MAX = std::numeric_limits<int32_t>::max();
    BuildRun();
    StartRun(0.1);
    gm->coinsCollected = MAX - 5;
    gm->AddBigCoins();
    EXPECT_EQ(gm->coinsCollected, MAX);
    gm->AddCoins();
    gm->GetCoins();
    EXPECT_EQ(gm->coinsCollected, MAX);
    gm->runCoins = MAX - 1;
    gm->AddBigCoins();
    EXPECT_EQ(gm->runCoins, MAX);
    gm->infectedCollected = MAX;
    gm->AddInfected();
    EXPECT_EQ(gm->infectedCollected, MAX);
    gm->totalInfectedCollected = MAX - 2;
    gm->canMove = false;
    gm->distanceCovered = 3.0e38f;
    gm->HitHazard();
    EXPECT_EQ(gm->totalInfectedCollected, MAX);
    EXPECT_EQ(gm->runScore, MAX) << "the score holds at the top, never negative";
    EXPECT_EQ(gm->bestScore, MAX);
    EXPECT_EQ(dv::SaveSystem::LoadStats()->coinsCollected, MAX);
    // The double-coins reward on a full balance and a huge run.
    WaitForSaveMe();
    auto* ads = dv::GameObject::Create("Ads")->AddComponent<AdsManager>();
    ads->doubleCoinAd = true;
    gm->AdsReward();
    EXPECT_EQ(gm->runCoins, MAX);
    EXPECT_EQ(gm->coinsCollected, MAX);
}

TEST_F(RunDeathTest, AWatchedAdRevivesOrDoublesTheRunsCoins) {
    BuildRun();
    StartRun();
    for (int i = 0; i < 20; ++i) gm->AddCoins();
    HitTheHazard();
    WaitForSaveMe();
    analytics->Clear();
    gm->AdsReward();  // no double-coins show asked for: the revive
    EXPECT_TRUE(gm->canMove);
    EXPECT_EQ(analytics->calls().back().parameters, (std::vector<dv::AnalyticsParameter>{{"ad_location", "revive"}}));

    Simulate(1.5);
    HitTheHazard();
    WaitForSaveMe();
    WaitForResults();
    const int score = gm->runScore, balance = gm->coinsCollected;
    auto* ads = dv::GameObject::Create("Ads")->AddComponent<AdsManager>();
    ads->doubleCoinAd = true;
    gm->AdsReward();
    EXPECT_EQ(gm->runCoins, 40);
    EXPECT_EQ(gm->coinsCollected, balance + 20);
    EXPECT_EQ(gm->runScore, score);
    EXPECT_FALSE(ads->doubleCoinAd);
    EXPECT_FALSE(doubcoinButton->activeSelf());
    EXPECT_EQ(dv::SaveSystem::LoadStats()->coinsCollected, balance + 20);
    EXPECT_EQ(analytics->calls().back().parameters,
              (std::vector<dv::AnalyticsParameter>{{"ad_location", "double_coin"}}));
    Simulate(4.0);  // the count-up carries the label to the doubled amount
    EXPECT_EQ(resultLabels[0]->text(), "40");
}
