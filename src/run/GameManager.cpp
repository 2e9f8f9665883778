#include "run/GameManager.h"

#include "achievements/AchievementUnlock.h"
#include "ads/AdsManager.h"
#include "audio/AudioManager.h"
#include "frontend/MainMenu.h"
#include "frontend/UI.h"
#include "frontend/VersionHandler.h"
#include "online/LoginWindowView.h"
#include "online/PlayfabController.h"
#include "online/RankingManager.h"
#include "persistence/PrefKeys.h"
#include "persistence/SaveSystem.h"
#include "platform/engine/Core.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "run/FearSystem.h"
#include "run/MeterNotifictionController.h"
#include "run/PlayerController.h"
#include "social/AnalyticsEvents.h"
#include "track/HazardGeneration.h"

#include <fmt/format.h>
#include <array>

dv::Ref<GameManager> GameManager::instance;
bool GameManager::_canMove = false;
float GameManager::_worldSpeed = 0.0f;

namespace {
// A new engine starts without the previous one's values.
const dv::ClassStatics gameManagerStatics([] {
    GameManager::instance = nullptr;
    GameManager::_canMove = false;
    GameManager::_worldSpeed = 0.0f;
});

constexpr float SPEED_LIMIT = 28.0f;
constexpr float STEP_GROWTH = 0.95f;
constexpr float SLOW_STEP_SPEED = 18.0f, SLOW_STEP_EXTRA = 30.0f;
constexpr float LAST_STEP_SPEED = 24.0f, LAST_STEP_EXTRA = 920.0f;
constexpr float TUTORIAL_SPEED_DROP = 2.0f;
constexpr double START_HAZARD_DELAY = 2.0;
constexpr double SAVE_ME_START_DELAY = 0.7;
constexpr double COUNT_UP_DELAY = 1.9;
constexpr float COUNT_UP_COINS_RATE = 200.0f, COUNT_UP_DISTANCE_RATE = 1000.0f;
constexpr float COUNT_UP_INFECTED_RATE = 200.0f, COUNT_UP_SCORE_RATE = 1500.0f;
constexpr int32_t SCORE_PER_INFECTED = 35, SCORE_PER_COIN = 10;
constexpr int32_t DOUBLE_COINS_MIN_RUN_COINS = 10;  // the offer needs more than this
constexpr double DOUBLE_COINS_SETTLE_DELAY = 10.0;
constexpr const char* GAME_OVER_STATE = "Death Screen GameOver";

constexpr std::array<int32_t, 16> METER_NOTIFICATIONS{250,   500,   1000,  2000,  3000,  5000,  7500,  10000,
                                                      12500, 15000, 17500, 20000, 22500, 25000, 27500, 30000};

void SetLabel(const dv::Ref<dv::ui::Text>& label, const std::string& text) {
    if (label) label->SetText(text);
}
void SetActive(const dv::Ref<dv::GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}
void PlaySource(const dv::Ref<dv::AudioSource>& source) {
    if (source) source->Play();
}
void SetAnimBool(const dv::Ref<dv::Animator>& anim, const char* name, bool value) {
    if (anim) anim->SetBool(name, value);
}
float BarValue(const dv::Ref<dv::ui::Slider>& bar) { return bar ? bar->value() : 0.0f; }
void SetBarValue(const dv::Ref<dv::ui::Slider>& bar, float value) {
    if (bar) bar->SetValue(value);
}
// The count-up's move of one shown number: towards its target by at most rate x dt.
void CountUp(float& shown, int32_t& base, float target, float maxStep) {
    if (static_cast<int32_t>(shown) != base) shown = static_cast<float>(base);  // changed from outside
    shown = dv::Mathf::MoveTowards(shown, target, maxStep);
    base = static_cast<int32_t>(shown);  // cut towards 0
}

}  // namespace

GameManager::~GameManager() = default;

// ---------------------------------------------------------------- creation and scene start

void GameManager::Awake() {
    instance = this;
    if (isOnGamplay) SetActive(fadeScreen, true);

    if (dv::Prefs::HasKey(dv::PREF_IS_TUTORIAL)) {
        const int32_t stored = dv::Prefs::GetInt(dv::PREF_IS_TUTORIAL);
        if (stored == 1)
            isTutorial = true;
        else if (stored == 0)
            isTutorial = false;
    } else {
        isTutorial = true;
        firstTimeTutorial = true;
        dv::Prefs::SetInt(dv::PREF_IS_TUTORIAL, 1);
        dv::Prefs::SetString(dv::PREF_SELECTED_CHAR, defualtChar ? defualtChar->name : std::string());
    }

    LoadStats();
}

void GameManager::Start() {
    if (!isOnGamplay) {
        PlaceMenuCharacter();
        return;
    }
    increaseSpeedCounter = timeToIncreaseSpeed;
    targetSpeedMultiplier = speedMultiplier;
    worldSpeedStore = worldSpeed;
    accelerationStore = acceleration;

    if (isTutorial) {
        worldSpeedStore = worldSpeed - TUTORIAL_SPEED_DROP;
        if (thePlayer) thePlayer->canSwipe = false;
    }

    SetLabel(coinsText, fmt::format("{}", runCoins));
    SetLabel(infectedText, fmt::format("{}", infectedCollected));
    SetLabel(distanceText, fmt::format("{}M", distanceCovered));

    if (saveMeBar) {
        saveMeBar->SetRange(minValueSaveMe, maxValueSaveMe);
        saveMeBar->SetValue(maxValueSaveMe);
        lerpDecreaseSaveMe = saveMeBar->value();
    }

    deathAnim = deathScreen ? deathScreen->GetComponent<dv::Animator>() : nullptr;

    PlaceRunCharacter();

    if (LoginWindowView::loggedIn && RankingManager::instance) RankingManager::instance->GetLeaderboarder();
}

void GameManager::PlaceRunCharacter() {
    if (!thePlayer) return;
    const std::string selected = dv::Prefs::GetString(dv::PREF_SELECTED_CHAR);
    dv::Transform* holder = thePlayer->molderHolder;
    dv::Transform* parent = thePlayer->characterHolder;
    for (const dv::Prefab& model : modles) {
        if (!model || model.name() != selected) continue;

        dv::GameObject* runnerCopy =
            holder ? dv::Instantiate(model, holder->position(), holder->rotation()) : dv::Instantiate(model);
        runnerCopy->transform()->SetParent(parent);
        runnerCopy->transform()->SetLocalScale({1.0f, 1.0f, 1.0f});
        SetActive(defualtChar, false);
        if (auto* body = runnerCopy->GetComponent<dv::Rigidbody>()) dv::Destroy(body);

        if (renderCharacterLocation) {
            dv::GameObject* portrait = dv::Instantiate(model);
            portrait->transform()->SetPosition(renderCharacterLocation->position());
            portrait->transform()->SetParent(renderCharacterLocation);
            portrait->transform()->SetLocalScale({1.0f, 1.0f, 1.0f});
            portrait->transform()->SetRotation(renderCharacterLocation->rotation());
            portrait->SetLayerRecursively(renderCharacterLocation->gameObject()->layer);
        }
    }
}

void GameManager::PlaceMenuCharacter() {
    const std::string selected = dv::Prefs::GetString(dv::PREF_SELECTED_CHAR);
    for (const dv::Prefab& model : modles) {
        if (!model || model.name() != selected) continue;
        dv::GameObject* copy = menuCharHolder ? dv::Instantiate(model, menuCharHolder->transform()->position(),
                                                                menuCharHolder->transform()->rotation())
                                              : dv::Instantiate(model);
        if (menuCharHolder) copy->transform()->SetParent(menuCharHolder->transform());
        copy->transform()->SetLocalScale({1.0f, 1.0f, 1.0f});
        SetActive(menuChar, false);
        if (auto* body = copy->GetComponent<dv::Rigidbody>()) dv::Destroy(body);
    }
}

// ---------------------------------------------------------------- the frame

void GameManager::Update() {
    if (!isOnGamplay) return;
    const float dt = dv::Time::deltaTime();

    _canMove = canMove;
    _worldSpeed = worldSpeed;

    SaveCharacterBar();

    if (!gameStarted && dv::Input::GetPrimaryHeld()) {
        canMove = true;
        _canMove = true;
        gameStarted = true;
        SetActive(tapMessage, false);
        Invoke(&GameManager::StartHazzard, START_HAZARD_DELAY);
    }

    if (canMove) {
        const float v = worldSpeed;

        increaseSpeedCounter -= dt;
        if (increaseSpeedCounter <= 0.0f) {
            float t = timeToIncreaseSpeed / STEP_GROWTH;
            if (v >= LAST_STEP_SPEED)
                t += LAST_STEP_EXTRA;
            else if (v >= SLOW_STEP_SPEED)
                t += SLOW_STEP_EXTRA;
            timeToIncreaseSpeed = t;
            increaseSpeedCounter = t;
            targetSpeedMultiplier *= speedIncreaseAmount;
        }

        if (v >= SPEED_LIMIT) {
            worldSpeed = SPEED_LIMIT;
            _worldSpeed = SPEED_LIMIT;
        }

        acceleration = accelerationStore * speedMultiplier;
        speedMultiplier = dv::Mathf::MoveTowards(speedMultiplier, targetSpeedMultiplier, acceleration * dt);
        worldSpeed = speedMultiplier * worldSpeedStore;
        distanceCovered += dt * worldSpeed;

        // The label only changes with the whole metre; skip the formatting in between.
        const int32_t metre = dv::Mathf::FloorToInt(distanceCovered);
        if (metre != shownMetre_) {
            shownMetre_ = metre;
            SetLabel(distanceText, fmt::format("{} M", metre));
        }

        UnlockMeterAchiev();
        MeterNotificion();
    }

    if (deathStatsLerp) DeathStatsCountUp();
}

void GameManager::StartHazzard() {
    if (HazardGeneration::instance) HazardGeneration::instance->RealSpwan();
}

void GameManager::PauseGame() {
    if (dv::Time::timeScale() != 1.0f) {
        SetActive(pauseScreen, false);
        dv::Time::SetTimeScale(1.0f);
        canMove = true;
    } else {
        SetActive(pauseScreen, true);
        dv::Time::SetTimeScale(0.0f);
        canMove = false;
    }
}

void GameManager::ResumeGame() {
    SetActive(pauseScreen, false);
    dv::Time::SetTimeScale(1.0f);
    canMove = true;
}

void GameManager::GetCoins() {
    coinsCollected += 500;
    SaveStats();
}

// ---------------------------------------------------------------- stats

dv::StatsData GameManager::CurrentStats() const {
    dv::StatsData s;
    s.coinsCollected = coinsCollected;
    s.totalInfectedCollected = totalInfectedCollected;
    s.bestInfectedCollected = bestInfectedCollected;
    s.bestScore = bestScore;
    s.bestDistanceCovered = bestDistanceCovered;
    return s;
}

void GameManager::LoadStats() {
    std::optional<dv::StatsData> stats = dv::SaveSystem::LoadStats();
    if (!stats) return;
    coinsCollected = stats->coinsCollected;
    totalInfectedCollected = stats->totalInfectedCollected;
    bestInfectedCollected = stats->bestInfectedCollected;
    bestDistanceCovered = stats->bestDistanceCovered;
    bestScore = stats->bestScore;
}

void GameManager::WriteStatsFile() {
    // A failed write is in the log and leaves the previous file intact; the live values stay
    // here for the next save.
    (void)dv::SaveSystem::SaveStats(*this);
}

void GameManager::SaveStats() {
    WriteStatsFile();
    if (PlayfabController::instance) PlayfabController::instance->CheckWitchStatToUpdate();
}

void GameManager::OnApplicationQuit() {
    // Coins picked up since the last save would otherwise be lost with the window.
    WriteStatsFile();
}

// ---------------------------------------------------------------- contacts and pickups

void GameManager::HitHazard() {
    canMove = false;
    _canMove = false;

    // Records, in this order: lifetime total, best distance, best infected, score, best score.
    if (isContinuteGame)
        totalInfectedCollected += infectedCollected - fixInfectedCount;
    else
        totalInfectedCollected += infectedCollected;
    fixInfectedCount = infectedCollected;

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

void GameManager::AddCoins() {
    runCoins += 1;
    coinsCollected += 1;
    SetLabel(coinsText, fmt::format("{}", runCoins));
    UnlockCoinsRunAchiev();
}

void GameManager::AddBigCoins() {
    runCoins += 10;
    coinsCollected += 10;
    SetLabel(coinsText, fmt::format("{}", runCoins));
    UnlockCoinsRunAchiev();
}

void GameManager::AddInfected() {
    infectedCollected += 1;
    SetLabel(infectedText, fmt::format("{}", infectedCollected));
}

void GameManager::UnlockCoinsRunAchiev() {
    // Every threshold reached or passed, once per run: a big coin can carry the count past one.
    AchievementUnlock* unlocker = AchievementUnlock::instance;
    if (!unlocker) return;
    const auto& thresholds = AchievementUnlock::COIN_THRESHOLDS;
    while (nextCoinAchiev_ < thresholds.size() && runCoins >= thresholds[nextCoinAchiev_])
        unlocker->UnlockFirstCoin(thresholds[nextCoinAchiev_++]);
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
}

void GameManager::Restart() {
    dv::Time::SetTimeScale(1.0f);
    SaveStats();
    dv::SceneManager::LoadScene(dv::SceneManager::GetActiveScene().name);
}

void GameManager::DeathScreenRestart() {
    AnalyticsEvents::DeathscreenRestartButton();
    Restart();
}

void GameManager::OpenMainMenu() {
    dv::Time::SetTimeScale(1.0f);
    SaveStats();
    AnalyticsEvents::DeathscreenMenuButton();
    dv::SceneManager::LoadScene(mainMenuName);
}

void GameManager::PauseOpenMainMenu() {
    dv::Time::SetTimeScale(1.0f);
    SaveStats();
    AnalyticsEvents::PausescreenMenuButton();
    dv::SceneManager::LoadScene(mainMenuName);
}

void GameManager::CloseNotEnoughScreen() { SetActive(notEnoughScreen, false); }

// ---------------------------------------------------------------- scores and run achievements

void GameManager::ScoreCalculator() {
    runScore =
        dv::Mathf::FloorToInt(distanceCovered) + SCORE_PER_INFECTED * infectedCollected + SCORE_PER_COIN * runCoins;
}

void GameManager::UnlockMeterAchiev() {
    // Every threshold reached or passed, once per run: a frame can cover more than a metre.
    AchievementUnlock* unlocker = AchievementUnlock::instance;
    if (!unlocker) return;
    const auto& thresholds = AchievementUnlock::METER_THRESHOLDS;
    const float metre = static_cast<float>(dv::Mathf::FloorToInt(distanceCovered));
    while (nextMeterAchiev_ < thresholds.size() && metre >= thresholds[nextMeterAchiev_])
        unlocker->UnlockFirstMeter(thresholds[nextMeterAchiev_++]);
}

void GameManager::MeterNotificion() {
    if (!meterNotifictionController) return;
    const int32_t metre = dv::Mathf::FloorToInt(distanceCovered);
    for (int32_t mark : METER_NOTIFICATIONS) {
        if (mark == metre) {
            meterNotifictionController->ShowNotifiction(static_cast<float>(mark));
            return;
        }
    }
}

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
        coinsCollected += runCoins;
        runCoins = 2 * runCoins;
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
        coinsCollected += adsCoinAddition;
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
