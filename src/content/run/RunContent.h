#pragma once
// The run scene's tuning, in one place: how fast the run starts and grows, how the runner
// jumps and slides, how the fear bar drains, how often the spawners put things on the lanes.
// A new player should live through the first 20 to 40 seconds, feel the speed rise over two
// minutes, and have to bump people to keep the horde off.

#include "run/RunSettings.h"

#include <cstdint>

namespace content {

struct WorldSettings {
    float gravity = 32.0f;              // m/s² down: a swipe jump rises about 2.2 m and lasts 0.75 s
    float timeBetweenHazards = 3.2f;    // mean seconds between loose hazards in a lane
    float timeBetweenCoins = 2.6f;      // mean seconds between coin groups in a lane
    float timeBetweenPeople = 3.5f;     // mean seconds between infected people in a lane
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

    static RunSettings Tuned() {
        RunSettings s;
        s.gameManager.worldSpeed = 11.0f;           // start speed, m/s
        s.gameManager.timeToIncreaseSpeed = 12.0f;  // first speed step after 12 s, then ever longer
        s.gameManager.speedMultiplier = 1.0f;
        s.gameManager.acceleration = 0.06f;         // the multiplier eases to its target at this rate
        s.gameManager.speedIncreaseAmount = 1.12f;  // each step raises the target speed by 12%
        s.gameManager.deathScreenDelay = 1.2f;      // the fall plays out before the death screen
        s.gameManager.mainMenuName = "Run";         // no menu yet: the menu buttons restart the run
        s.gameManager.speedMoveAnimation = 1.0f;
        s.gameManager.timerDurationSaveMe = 1.0f;  // the save-me bar empties in 5 steps of 1 s
        s.gameManager.decreaseAmountSaveMe = 20.0f;
        s.gameManager.maxValueSaveMe = 100.0f;
        s.gameManager.minValueSaveMe = 0.0f;
        s.player.slideDuration = 0.75f;
        s.player.jumpForce = 6.0f;  // a swipe jump leaves the ground at 12 m/s
        s.player.invincibleTime = 2.0f;
        s.player.switchLaneSpeed = 12.0f;  // a lane change takes about a quarter second
        s.fear.timerDuration = 2.5f;       // drain step interval at the start speed
        s.fear.decreaseAmount = 5.0f;      // 100 → 0 in about 50 s without bumping anyone
        s.fear.increaseAmount = 12.0f;     // each bumped person
        s.fear.maxValue = 100.0f;
        s.fear.minValue = 0.0f;
        s.fear.startValue = 100.0f;
        return s;
    }
};

}  // namespace content
