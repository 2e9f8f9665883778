#pragma once
// GameManager: the clock of a run. The run scene's controller owns whether the world moves,
// the world speed and its timed steps, the distance, the run's counters, the HUD, the
// death -> save-me -> game-over flow and the records; in both scenes it holds the player's
// lifetime statistics (loaded from the stats file) and places the selected character.
// Everything that scrolls reads the class-wide `_canMove` and `_worldSpeed`, which the
// controller copies from its own `canMove` and `worldSpeed` at the top of every frame.
// The clock is in GameManager.cpp, the death, revive and results flow in GameManagerDeath.cpp.
//
//   auto* gm = go->AddComponent<GameManager>();
//   settings.gameManager.ApplyTo(*gm);   // the scene's values (RunSettings)
//   gm->thePlayer = runner;  gm->coinsText = coinsLabel;  ...
//   if (GameManager::_canMove) transform()->Translate({0, 0, -GameManager::_worldSpeed * dt});
//
// The death flow assumes the time scale is 1: the pause button is hidden from the hit to the
// revive, and leaving for another scene always resets the time scale. Every other controller
// it reaches through a class-wide slot may be missing from a scene; a missing one is skipped.

#include "persistence/StatsSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Routine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dv {
class Animator;
class GameObject;
class Sprite;
class Transform;
namespace ui {
class Image;
class Slider;
class Text;
}  // namespace ui
}  // namespace dv

class AudioManager;
class MeterNotifictionController;
class PlayerController;

class GameManager : public dv::Component, public dv::StatsSource {
public:
    // The live controller of the scene (the newest wins); reads as null once it is destroyed.
    static dv::Ref<GameManager> instance;
    // The world moves this frame / scrolls at this speed (never above 28 while it moves).
    static bool _canMove;
    static float _worldSpeed;

    bool canMove = false;
    bool isTutorial = false;
    bool firstTimeTutorial = false;
    float worldSpeed = 0.0f;
    int32_t coinsCollected = 0;
    int32_t infectedCollected = 0;
    int32_t totalInfectedCollected = 0;
    int32_t bestInfectedCollected = 0;
    int32_t bestScore = 0;
    int32_t coinsBase = 0, infectedBase = 0, distanceBase = 0, ScoreBase = 0;
    int32_t runCoins = 0;
    int32_t runScore = 0;
    bool gameStarted = false;
    float timeToIncreaseSpeed = 0.0f;
    float increaseSpeedCounter = 0.0f;
    float speedMultiplier = 1.0f;
    float targetSpeedMultiplier = 1.0f;
    float worldSpeedStore = 0.0f;
    float accelerationStore = 0.0f;
    float acceleration = 0.0f;
    float speedIncreaseAmount = 1.0f;
    dv::Ref<dv::GameObject> tapMessage;
    dv::Ref<dv::ui::Text> coinsText, distanceText, infectedText;
    dv::Ref<dv::GameObject> fadeScreen;
    dv::Ref<dv::GameObject> inGameScreen;
    dv::Ref<MeterNotifictionController> meterNotifictionController;
    float distanceCovered = 0.0f;
    float bestDistanceCovered = 0.0f;
    dv::Ref<dv::Transform> renderCharacterLocation;
    dv::Ref<dv::GameObject> renderScreenObject;
    dv::Ref<dv::GameObject> deathScreen;
    dv::Ref<dv::ui::Text> deathScreenCoins, deathScreenDistance, deathScreenInfected, deathScreenInfectedTotal,
        deathScreenBestScore, reviveAmountText, saveCharacterText, deathScreenCharNameText, doubleCoinFloatText;
    float deathScreenDelay = 0.0f;
    std::string mainMenuName;
    dv::Ref<dv::GameObject> meterCrown, infectedCrown, scoreCrown;
    dv::Ref<dv::GameObject> doubcoinButton;
    dv::Ref<dv::GameObject> coinsAnimObj;
    dv::Ref<dv::ui::Slider> saveMeBar;
    dv::Ref<dv::Animator> deathAnim;
    bool onDeathScreen = false;
    bool deathStatsLerp = false;
    dv::Ref<dv::ui::Image> statsBackGround;
    std::vector<std::shared_ptr<dv::Sprite>> statsSprite;
    dv::Ref<dv::GameObject> saveMeScreen, notEnoughScreen, reSpwanButton;
    dv::Ref<PlayerController> thePlayer;
    bool isContinuteGame = false;
    int32_t fixInfectedCount = 0;
    dv::Ref<dv::GameObject> pauseScreen, pauseButton;
    std::vector<dv::Prefab> modles;
    dv::Ref<dv::GameObject> defualtChar;
    dv::Ref<dv::GameObject> menuChar;
    dv::Ref<dv::GameObject> menuCharHolder;
    float speedMoveAnimation = 1.0f;
    dv::Ref<AudioManager> theAM;
    bool isOnGamplay = true;
    bool inGameAdReward = false;
    int32_t adsCoinAddition = 0;
    dv::Ref<dv::GameObject> receivedCoinsWindow;
    dv::Ref<dv::Animator> trainingButton;
    float timerDurationSaveMe = 0.0f, decreaseAmountSaveMe = 0.0f;
    float timerSaveCharacter = 0.0f, lerpDecreaseSaveMe = 0.0f;
    float lerpSpeedSaveMe = 1.0f;
    float maxValueSaveMe = 0.0f, minValueSaveMe = 0.0f;
    int32_t adsWatchCount = 4;

    GameManager() = default;
    ~GameManager() override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;

    dv::StatsData CurrentStats() const override;

    // The run.
    // The first touch: the world starts moving. Also the start prompt's button, for keys and
    // pads; once started it does nothing.
    void StartRun();
    void StartHazzard();
    void LoadStats();
    void SaveStats();
    // A toggle: pauses, or resumes what the pause stopped.
    void PauseGame();
    void ResumeGame();
    // The pause screen is up: the time scale and `canMove` wait to be given back.
    bool IsPaused() const { return paused_; }
    void GetCoins();

    // Contacts and pickups.
    void HitHazard();
    void AddCoins();
    void AddBigCoins();
    void AddInfected();
    void UnlockCoinsRunAchiev();

    // Death, revive and game over.
    dv::Routine ShowDeathScreen();
    void ImproveShowDeathScreen();
    void EnableSaveMeScreenTimer();
    void SaveCharacterBar();
    void MoveToGameOverScreen();
    void LerpDeathScreenStats();
    void ContinuteGame();
    void Restart();
    void DeathScreenRestart();
    void OpenMainMenu();
    void PauseOpenMainMenu();
    void CloseNotEnoughScreen();

    // Scores, records and run achievements.
    void ScoreCalculator();
    void UnlockMeterAchiev();
    void MeterNotificion();
    void UnlockTotalZombiesAchiev();
    void UnlockBestScoreAchiev();

    // The menu: clears the "Clicked" state of the home screen's two-press buttons.
    void ResetMenuButtons();
    // The training button: the first press arms it, the second starts the tutorial run.
    void EnableTutorial();

    // Rewarded ads: pays a watched ad (revive, double coins, or the menu's coins).
    void AdsReward();
    void DoubleCoinLerp();

private:
    void PlaceRunCharacter();
    void PlaceMenuCharacter();
    void DeathStatsCountUp();
    void WriteStatsFile();
    void SetRecordBackground();
    // Adds the people bumped since the last time to the lifetime total (at a death, or a quit).
    void AddRunInfectedToTotal();

    // What the pause stopped, given back by the resume: a pause can come while the tutorial
    // has slowed or stopped time, or before the run has started.
    bool paused_ = false;
    float timeScaleBeforePause_ = 1.0f;
    bool canMoveBeforePause_ = false;

    // How far this run has come through the distance and coin thresholds, so each one is
    // reported once when it is reached or passed (a frame may cover more than a metre, a big
    // coin ten coins).
    size_t nextMeterAchiev_ = 0;
    int32_t shownMetre_ = -1;
    size_t nextCoinAchiev_ = 0;
    // The count-up moves in fractions of a number per frame; the shown whole numbers are cut
    // from these, so frames shorter than one number's step still make progress.
    float coinsShown_ = 0.0f, distanceShown_ = 0.0f, infectedShown_ = 0.0f, scoreShown_ = 0.0f;
};
