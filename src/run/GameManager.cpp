// The run's clock: creation and placing the character, the frame (start on the first touch,
// speed steps, distance), pause, the stats file, pickups and the distance milestones. The
// death, revive and results flow is in GameManagerDeath.cpp.
#include "run/GameManager.h"

#include "achievements/AchievementUnlock.h"
#include "online/LoginWindowView.h"
#include "online/PlayfabController.h"
#include "online/RankingManager.h"
#include "persistence/PrefKeys.h"
#include "persistence/SaveSystem.h"
#include "platform/engine/Core.h"
#include "platform/engine/physics/Rigidbody.h"
#include "run/MeterNotifictionController.h"
#include "run/PlayerController.h"
#include "run/internal/SceneRefs.h"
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

using run_refs::SetActive;
using run_refs::SetLabel;

constexpr float SPEED_LIMIT = 28.0f;
constexpr float STEP_GROWTH = 0.95f;
constexpr float SLOW_STEP_SPEED = 18.0f, SLOW_STEP_EXTRA = 30.0f;
constexpr float LAST_STEP_SPEED = 24.0f, LAST_STEP_EXTRA = 920.0f;
constexpr float TUTORIAL_SPEED_DROP = 2.0f;
constexpr double START_HAZARD_DELAY = 2.0;

constexpr std::array<int32_t, 16> METER_NOTIFICATIONS{250,   500,   1000,  2000,  3000,  5000,  7500,  10000,
                                                      12500, 15000, 17500, 20000, 22500, 25000, 27500, 30000};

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

    if (!gameStarted && dv::Input::GetPrimaryHeld()) StartRun();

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

void GameManager::StartRun() {
    if (gameStarted || !isOnGamplay) return;
    canMove = true;
    _canMove = true;
    gameStarted = true;
    SetActive(tapMessage, false);
    Invoke(&GameManager::StartHazzard, START_HAZARD_DELAY);
}

void GameManager::PauseGame() {
    if (paused_) {
        ResumeGame();
        return;
    }
    timeScaleBeforePause_ = dv::Time::timeScale();
    canMoveBeforePause_ = canMove;
    paused_ = true;
    SetActive(pauseScreen, true);
    dv::Time::SetTimeScale(0.0f);
    canMove = false;
}

void GameManager::ResumeGame() {
    SetActive(pauseScreen, false);
    if (!paused_) return;
    paused_ = false;
    dv::Time::SetTimeScale(timeScaleBeforePause_);
    canMove = canMoveBeforePause_;
}

void GameManager::GetCoins() {
    coinsCollected = dv::Mathf::SaturatingAdd(coinsCollected, 500);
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
    // Coins and people picked up since the last save would otherwise be lost with the window.
    // The people bumped in a life join the lifetime total at its end; a life cut short by the
    // quit ends here, the same way.
    if (isOnGamplay) AddRunInfectedToTotal();
    WriteStatsFile();
}

// ---------------------------------------------------------------- pickups

void GameManager::AddCoins() {
    runCoins = dv::Mathf::SaturatingAdd(runCoins, 1);
    coinsCollected = dv::Mathf::SaturatingAdd(coinsCollected, 1);
    SetLabel(coinsText, fmt::format("{}", runCoins));
    UnlockCoinsRunAchiev();
}

void GameManager::AddBigCoins() {
    runCoins = dv::Mathf::SaturatingAdd(runCoins, 10);
    coinsCollected = dv::Mathf::SaturatingAdd(coinsCollected, 10);
    SetLabel(coinsText, fmt::format("{}", runCoins));
    UnlockCoinsRunAchiev();
}

void GameManager::AddInfected() {
    infectedCollected = dv::Mathf::SaturatingAdd(infectedCollected, 1);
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

// ---------------------------------------------------------------- distance achievements and notifications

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
