// The run controller's death, revive and results flow: the hit and its records, the death
// screen, the save-me bar and the revive, the results' count-up, leaving the run, and the
// rewarded ads' payment. The run's clock is in GameManager.cpp.
#include "achievements/AchievementUnlock.h"
#include "ads/AdsManager.h"
#include "audio/AudioManager.h"
#include "frontend/MainMenu.h"
#include "frontend/UI.h"
#include "frontend/VersionHandler.h"
#include "persistence/PrefKeys.h"
#include "platform/engine/Core.h"
#include "platform/engine/ui/Image.h"
#include "run/FearSystem.h"
#include "run/GameManager.h"
#include "run/PlayerController.h"
#include "run/internal/SceneRefs.h"
#include "social/AnalyticsEvents.h"

#include <fmt/format.h>

namespace {

using run_refs::BarValue;
using run_refs::PlaySource;
using run_refs::SetActive;
using run_refs::SetAnimBool;
using run_refs::SetBarValue;
using run_refs::SetLabel;

constexpr double SAVE_ME_START_DELAY = 0.7;
constexpr double COUNT_UP_DELAY = 1.9;
constexpr float COUNT_UP_COINS_RATE = 200.0f, COUNT_UP_DISTANCE_RATE = 1000.0f;
constexpr float COUNT_UP_INFECTED_RATE = 200.0f, COUNT_UP_SCORE_RATE = 1500.0f;
constexpr int32_t SCORE_PER_INFECTED = 35, SCORE_PER_COIN = 10;
constexpr int32_t DOUBLE_COINS_MIN_RUN_COINS = 10;  // the offer needs more than this
constexpr double DOUBLE_COINS_SETTLE_DELAY = 10.0;
constexpr const char* GAME_OVER_STATE = "Death Screen GameOver";

// The count-up's move of one shown number: towards its target by at most rate x dt.
void CountUp(float& shown, int32_t& base, float target, float maxStep) {
    if (static_cast<int32_t>(shown) != base) shown = static_cast<float>(base);  // changed from outside
    shown = dv::Mathf::MoveTowards(shown, target, maxStep);
    base = static_cast<int32_t>(shown);  // cut towards 0
}

}  // namespace

// ---------------------------------------------------------------- the hit and its records

void GameManager::HitHazard() {
    canMove = false;
    _canMove = false;

    // Records, in this order: lifetime total, best distance, best infected, score, best score.
    AddRunInfectedToTotal();

    if (distanceCovered > bestDistanceCovered) {
        SetActive(meterCrown, true);
        bestDistanceCovered = distanceCovered;
        SetRecordBackground();
    } else {
        SetActive(meterCrown, false);
    }

    if (infectedCollected > bestInfectedCollected) {
        SetActive(infectedCrown, true);
        bestInfectedCollected = infectedCollected;
        SetRecordBackground();
    } else {
        SetActive(infectedCrown, false);
    }

    ScoreCalculator();

    if (runScore > bestScore) {
        SetActive(scoreCrown, true);
        bestScore = runScore;
        SetRecordBackground();
        AnalyticsEvents::Highscore(bestScore, dv::Prefs::GetString(dv::PREF_SELECTED_CHAR));
    } else {
        SetActive(scoreCrown, false);
    }

    for (const dv::Ref<dv::ui::Text>* label : {&deathScreenCoins, &deathScreenDistance, &deathScreenInfected,
                                               &deathScreenInfectedTotal, &deathScreenBestScore})
        SetLabel(*label, "0");

    SaveStats();
    SetActive(pauseButton, false);
    StartCoroutine("ShowDeathScreen", ShowDeathScreen());
}

void GameManager::SetRecordBackground() {
    if (statsBackGround && statsSprite.size() > 1) statsBackGround->sprite = statsSprite[1];
}

void GameManager::AddRunInfectedToTotal() {
    // Only the people bumped since the last time: after a revive the run's count goes on, and
    // what an earlier life of the run added is already in the total (before the first death
    // fixInfectedCount is 0, so this is the whole count).
    totalInfectedCollected = dv::Mathf::SaturatingAdd(totalInfectedCollected, infectedCollected - fixInfectedCount);
    fixInfectedCount = infectedCollected;
}

void GameManager::ScoreCalculator() {
    // In 64 bits and held at the top of the range: a score never wraps into a negative one.
    const double metres = std::floor(std::min<double>(distanceCovered, INT32_MAX));
    runScore =
        dv::Mathf::SaturateToInt32(static_cast<int64_t>(metres) + int64_t{SCORE_PER_INFECTED} * infectedCollected +
                                   int64_t{SCORE_PER_COIN} * runCoins);
}

// ---------------------------------------------------------------- death, revive and game over

dv::Routine GameManager::ShowDeathScreen() {
    if (theAM) theAM->StopMusic();
    co_await dv::WaitForSeconds(deathScreenDelay);

    SetLabel(reviveAmountText, fmt::format("{}", adsWatchCount + 1));
    SetActive(inGameScreen, false);
    SetActive(deathScreen, true);
    if (deathAnim) deathAnim->SetEnabled(true);

    const bool noAds = VersionHandler::NoAds();
    if (adsWatchCount < 0 || noAds) {
        if (noAds) {
            SetActive(saveMeScreen, false);
            SetAnimBool(deathAnim, "noAds", true);
        }
        SetActive(reSpwanButton, false);
        MoveToGameOverScreen();
        if (deathAnim) deathAnim->Play(GAME_OVER_STATE);
    } else {
        SetAnimBool(deathAnim, "isPlaying", false);
        Invoke(&GameManager::EnableSaveMeScreenTimer, SAVE_ME_START_DELAY);
    }

    if (theAM) PlaySource(theAM->gameOverMusic);

    UnlockTotalZombiesAchiev();
    UnlockBestScoreAchiev();
}

void GameManager::ImproveShowDeathScreen() {
    SetActive(deathScreen, true);
    if (theAM) PlaySource(theAM->gameOverMusic);
}

void GameManager::EnableSaveMeScreenTimer() { onDeathScreen = true; }

void GameManager::SaveCharacterBar() {
    if (!onDeathScreen) return;
    const float dt = dv::Time::deltaTime();

    timerSaveCharacter -= dt;
    if (timerSaveCharacter <= 0.0f) {
        timerSaveCharacter = timerDurationSaveMe;
        lerpDecreaseSaveMe = BarValue(saveMeBar) - decreaseAmountSaveMe;
    }
    SetBarValue(saveMeBar, dv::Mathf::Lerp(BarValue(saveMeBar), lerpDecreaseSaveMe, lerpSpeedSaveMe * dt));

    if (saveMeBar && BarValue(saveMeBar) <= 0.0f && !(deathAnim && deathAnim->GetBool("toGameOver")))
        MoveToGameOverScreen();
}

void GameManager::MoveToGameOverScreen() {
    SetLabel(deathScreenInfectedTotal, fmt::format("{}", totalInfectedCollected));
    if (UI* ui = UI::instance) {
        ui->ClickTabsFriends(1);
        ui->ClickTabsFriends(0);
    }
    SetAnimBool(deathAnim, "toGameOver", true);
    SetActive(renderScreenObject, true);
    if (runCoins <= DOUBLE_COINS_MIN_RUN_COINS || VersionHandler::NoAds()) SetActive(doubcoinButton, false);
    Invoke(&GameManager::LerpDeathScreenStats, COUNT_UP_DELAY);
}

void GameManager::LerpDeathScreenStats() {
    deathStatsLerp = true;
    if (theAM) PlaySource(theAM->sfxNumberCount);
}

void GameManager::DeathStatsCountUp() {
    const float dt = dv::Time::deltaTime();
    CountUp(coinsShown_, coinsBase, static_cast<float>(runCoins), COUNT_UP_COINS_RATE * dt);
    SetLabel(deathScreenCoins, fmt::format("{}", coinsBase));
    CountUp(distanceShown_, distanceBase, distanceCovered, COUNT_UP_DISTANCE_RATE * dt);
    SetLabel(deathScreenDistance, fmt::format("{} M", distanceBase));
    CountUp(infectedShown_, infectedBase, static_cast<float>(infectedCollected), COUNT_UP_INFECTED_RATE * dt);
    SetLabel(deathScreenInfected, fmt::format("{}", infectedBase));
    CountUp(scoreShown_, ScoreBase, static_cast<float>(runScore), COUNT_UP_SCORE_RATE * dt);
    SetLabel(deathScreenBestScore, fmt::format("{}", ScoreBase));

    if (ScoreBase == runScore && infectedBase == infectedCollected &&
        distanceCovered == static_cast<float>(distanceBase) && coinsBase == runCoins)
        deathStatsLerp = false;
}

void GameManager::ContinuteGame() {
    canMove = true;
    _canMove = true;
    SetAnimBool(deathAnim, "isPlaying", true);
    // A revive can come after the results opened (the ad finished late); the next death must
    // be able to reach the results again.
    SetAnimBool(deathAnim, "toGameOver", false);
    if (thePlayer) thePlayer->ResetPlayer();
    if (theAM) {
        theAM->StopMusic();
        PlaySource(theAM->gameMusic);
    }
    SetActive(inGameScreen, true);
    if (adsWatchCount == 0) SetActive(reSpwanButton, false);
    adsWatchCount -= 1;
    isContinuteGame = true;
    onDeathScreen = false;
    SetBarValue(saveMeBar, maxValueSaveMe);
    lerpDecreaseSaveMe = BarValue(saveMeBar);
    timerSaveCharacter = 0.0f;
    if (FearSystem::instance) FearSystem::instance->RevivePlayer();
    SaveStats();
    SetActive(deathScreen, false);
    SetActive(pauseButton, true);
    // After a late revive the results had opened: their portrait stands in the camera's view
    // and the double-coins offer may have been withdrawn. Both go back to how a run has them;
    // the next game over decides the offer afresh.
    SetActive(renderScreenObject, false);
    SetActive(doubcoinButton, true);
}

void GameManager::Restart() {
    dv::Time::SetTimeScale(1.0f);
    // A life cut short (the tutorial skipped) ends here: its people join the lifetime total,
    // as they do at a death or a quit. After a death they are counted already.
    if (isOnGamplay) AddRunInfectedToTotal();
    SaveStats();
    dv::SceneManager::LoadScene(dv::SceneManager::GetActiveScene().name);
}

void GameManager::DeathScreenRestart() {
    AnalyticsEvents::DeathscreenRestartButton();
    Restart();
}

void GameManager::OpenMainMenu() {
    dv::Time::SetTimeScale(1.0f);
    if (isOnGamplay) AddRunInfectedToTotal();
    SaveStats();
    AnalyticsEvents::DeathscreenMenuButton();
    dv::SceneManager::LoadScene(mainMenuName);
}

void GameManager::PauseOpenMainMenu() {
    dv::Time::SetTimeScale(1.0f);
    // The life ends mid-way: its people count, like its coins (already in the balance).
    if (isOnGamplay) AddRunInfectedToTotal();
    SaveStats();
    AnalyticsEvents::PausescreenMenuButton();
    dv::SceneManager::LoadScene(mainMenuName);
}

void GameManager::CloseNotEnoughScreen() { SetActive(notEnoughScreen, false); }

// ---------------------------------------------------------------- achievements of the whole run

void GameManager::UnlockTotalZombiesAchiev() {
    // The lifetime total only grows: every band reached or passed, so a death that jumps a
    // whole band still unlocks it (unlocking twice is harmless).
    if (AchievementUnlock* unlocker = AchievementUnlock::instance) unlocker->UnlockReachedBumps(totalInfectedCollected);
}

void GameManager::UnlockBestScoreAchiev() {
    // Every score threshold this run reached or passed: a run of 12000 has scored 2000 too.
    if (AchievementUnlock* unlocker = AchievementUnlock::instance) unlocker->UnlockReachedScores(runScore);
}

// ---------------------------------------------------------------- rewarded ads

void GameManager::AdsReward() {
    AdsManager* ads = AdsManager::instance;
    if (inGameAdReward && ads && ads->doubleCoinAd) {
        coinsBase = runCoins;
        SetLabel(deathScreenCoins, fmt::format("{}", coinsBase));
        if (doubleCoinFloatText) {
            doubleCoinFloatText->gameObject()->SetActive(true);
            doubleCoinFloatText->SetText(fmt::format("+ {}", runCoins));
        }
        coinsCollected = dv::Mathf::SaturatingAdd(coinsCollected, runCoins);
        runCoins = dv::Mathf::SaturatingAdd(runCoins, runCoins);
        SetActive(doubcoinButton, false);
        SetActive(coinsAnimObj, true);
        ads->doubleCoinAd = false;
        if (theAM) PlaySource(theAM->sfxPrize);
        Invoke(&GameManager::DoubleCoinLerp, DOUBLE_COINS_SETTLE_DELAY);
        AnalyticsEvents::RewardedVideo(AnalyticsEvents::AD_LOCATION_DOUBLE_COIN);
        SaveStats();
    } else if (inGameAdReward) {
        ContinuteGame();
        AnalyticsEvents::RewardedVideo(AnalyticsEvents::AD_LOCATION_REVIVE);
    } else {
        coinsCollected = dv::Mathf::SaturatingAdd(coinsCollected, adsCoinAddition);
        if (MainMenu* menu = MainMenu::instance) {
            menu->UpdateCoins();
            menu->CloseGetCoinsWindow();
        }
        SetActive(receivedCoinsWindow, true);
        SaveStats();
        if (ads && ads->mainMenuAd) SetActive(ads->menuAdButton, false);
        AnalyticsEvents::RewardedVideo(AnalyticsEvents::AD_LOCATION_MENU_AD);
    }
}

void GameManager::DoubleCoinLerp() {
    coinsBase =
        static_cast<int32_t>(dv::Mathf::MoveTowards(static_cast<float>(coinsBase), static_cast<float>(runCoins), 1.0f));
    SetLabel(deathScreenCoins, fmt::format("{}", runCoins));
}
