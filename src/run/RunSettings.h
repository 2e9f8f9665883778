#pragma once
// RunSettings: every value the run scene configures on its run controller, runner and fear
// bar, in one place, so the run's feel is tuned here and nowhere else. The scene builder
// makes one, changes what it wants, and applies each part to its component before the
// component wakes:
//
//   RunSettings settings;                        // the game's tuning
//   settings.gameManager.worldSpeed = 14.0f;     // a faster test run
//   ApplyRunSettings(*gm, settings.gameManager);
//   ApplyRunSettings(*runner, settings.player);
//   ApplyRunSettings(*fear, settings.fear);      // also the bar's range and start value
//
// Times are seconds of game time, speeds world units per second, bar values absolute units.

#include <cstdint>
#include <string>

class FearSystem;
class GameManager;
class PlayerController;

// The physics layer the runner's ground test looks for.
inline constexpr int RUN_LAYER_GROUND = 8;

struct GameManagerSettings {
    // Used when the stored tutorial flag holds neither 0 nor 1.
    bool isTutorial = false;
    float worldSpeed = 12.0f;            // start speed
    float timeToIncreaseSpeed = 20.0f;   // first interval between speed steps
    float speedMultiplier = 1.0f;        // start multiplier
    float acceleration = 0.05f;          // multiplier change per second, scaled by the multiplier
    float speedIncreaseAmount = 1.1f;    // factor on the target multiplier at each step (> 1)
    float deathScreenDelay = 1.5f;       // from the end of a life to the death screen
    std::string mainMenuName = "Menu";   // scene loaded by the menu buttons
    float speedMoveAnimation = 1.0f;     // walk speed handed to the horde's animation
    bool inGameAdReward = true;          // rewarded ads pay the run (revive, double coins), not the menu
    int32_t adsCoinAddition = 0;         // coins granted by the menu's rewarded ad
    float timerDurationSaveMe = 1.0f;    // save-me bar: step interval
    float decreaseAmountSaveMe = 20.0f;  //               step size
    float maxValueSaveMe = 100.0f;       //               range (reaches 0, so it can run out)
    float minValueSaveMe = 0.0f;
};

struct PlayerSettings {
    float slideDuration = 0.8f;
    float jumpForce = 6.0f;         // tap jump speed; a swipe jump is twice as fast
    float invincibleTime = 2.0f;    // after a revive (doubled from a speed of 20)
    float switchLaneSpeed = 10.0f;  // lane easing rate; times the frame time stays below 1
    uint32_t whatIsGround = 1u << RUN_LAYER_GROUND;
};

struct FearSettings {
    float timerDuration = 3.0f;    // base interval between drain steps
    float decreaseAmount = 8.0f;   // per drain step
    float increaseAmount = 15.0f;  // per bumped person
    float maxValue = 100.0f;
    float minValue = 0.0f;      // at or below 0, so the horde can catch the runner
    float startValue = 100.0f;  // the bar's value when the scene starts
};

struct RunSettings {
    GameManagerSettings gameManager;
    PlayerSettings player;
    FearSettings fear;
};

void ApplyRunSettings(GameManager& gm, const GameManagerSettings& s);
void ApplyRunSettings(PlayerController& runner, const PlayerSettings& s);
// Sets the fear system's values; the bar's range and start value go to its `fearBar` when set.
void ApplyRunSettings(FearSystem& fear, const FearSettings& s);
