#pragma once
// The run scene's tuning, in one place: how fast the run starts and grows, how the runner
// jumps and slides, how the fear bar drains, how often the spawners put things on the lanes.
// The first half minute is gentle: every track block opens with a stretch of people and
// nothing to avoid, loose hazards come one every ten seconds or so a lane and people more
// often. The pressure then rises with the speed, since the spawners' intervals and the fear
// bar's drain steps shorten as the speed multiplier grows, and by the second minute the fear
// bar runs down unless the runner keeps bumping people.

#include "content/Scenes.h"
#include "content/build/SocialObjects.h"
#include "run/FearSystem.h"
#include "run/GameManager.h"
#include "run/PlayerController.h"
#include "run/RunSettings.h"

#include <cstdint>
#include <string>

namespace content {

struct WorldSettings {
    float gravity = 32.0f;              // m/s² down: a swipe jump rises about 2.2 m and lasts 0.75 s
    float timeBetweenHazards = 10.0f;   // mean seconds between loose hazards in a lane, at the start speed
    float timeBetweenCoins = 2.6f;      // mean seconds between coin groups in a lane
    float timeBetweenPeople = 2.6f;     // mean seconds between infected people in a lane, at the start speed
    float timeBetweenRoadside = 0.35f;  // mean seconds between roadside objects
    float spawnDepth = 120.0f;          // how far ahead the lane spawners stand
    float removalDepth = -20.0f;        // things behind this line are removed
    float raisedSpawnHeight = 1.6f;     // height of the raised coin-group spawn points
    float chaseSpeed = 1.5f;            // how fast the horde closes in or falls back
    float chaseDistance = 6.0f;         // the horde's distance behind the runner at full fear
    uint32_t seed = 0;                  // 0: the engine's own seed
};

struct RunContentSettings {
    RunSettings run = Tuned();
    WorldSettings world;
    // The tutorial scene: the run controller's own tutorial flag is set (the stored flag, once
    // there is one, decides).
    bool tutorialScene = false;
    // The results' share: the player is a press away from the next run, so the sheet does not
    // offer to leave the game for the file manager (the menu's statistics share does).
    ShareSettings share = {.excludedOptions = {dv::ShareOption::OpenPicturesFolder}};

    static RunSettings Tuned() {
        using GM = GameManager;
        using PC = PlayerController;
        using FS = FearSystem;
        RunSettings s;
        s.gameManager.Set(&GM::worldSpeed, 11.0f);           // start speed, m/s
        s.gameManager.Set(&GM::timeToIncreaseSpeed, 12.0f);  // first speed step after 12 s, then ever longer
        s.gameManager.Set(&GM::speedMultiplier, 1.0f);
        s.gameManager.Set(&GM::acceleration, 0.06f);         // the multiplier eases to its target at this rate
        s.gameManager.Set(&GM::speedIncreaseAmount, 1.12f);  // each step raises the target speed by 12%
        s.gameManager.Set(&GM::deathScreenDelay, 1.2f);      // the fall plays out before the death screen
        s.gameManager.Set(&GM::mainMenuName, std::string(MENU_SCENE));
        s.gameManager.Set(&GM::speedMoveAnimation, 1.0f);
        s.gameManager.Set(&GM::inGameAdReward, true);       // rewarded ads pay the run (revive, double coins)
        s.gameManager.Set(&GM::timerDurationSaveMe, 1.0f);  // the save-me bar empties in 5 steps of 1 s
        s.gameManager.Set(&GM::decreaseAmountSaveMe, 20.0f);
        s.gameManager.Set(&GM::maxValueSaveMe, 100.0f);
        s.gameManager.Set(&GM::minValueSaveMe, 0.0f);
        s.player.Set(&PC::slideDuration, 0.75f);
        s.player.Set(&PC::jumpForce, 6.0f);         // a swipe jump leaves the ground at 12 m/s
        s.player.Set(&PC::invincibleTime, 2.0f);    // after a revive (doubled from a speed of 20)
        s.player.Set(&PC::switchLaneSpeed, 12.0f);  // a lane change takes about a quarter second
        s.player.Set(&PC::whatIsGround, 1u << RUN_LAYER_GROUND);
        s.fear.Set(&FS::timerDuration, 2.0f);   // drain step interval at the start speed
        s.fear.Set(&FS::decreaseAmount, 5.5f);  // 100 → 0 in about 40 s without bumping anyone
        s.fear.Set(&FS::increaseAmount, 6.0f);  // each bumped person: one every 2.2 s holds the bar at the start
        s.fear.Set(&FS::maxValue, 100.0f);
        s.fear.Set(&FS::minValue, 0.0f);  // the horde can catch the runner at 0
        s.fearStartValue = 100.0f;
        return s;
    }
};

}  // namespace content
