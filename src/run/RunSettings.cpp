#include "run/RunSettings.h"

#include "platform/engine/ui/Slider.h"
#include "run/FearSystem.h"
#include "run/GameManager.h"
#include "run/PlayerController.h"

void ApplyRunSettings(GameManager& gm, const GameManagerSettings& s) {
    gm.isTutorial = s.isTutorial;
    gm.worldSpeed = s.worldSpeed;
    gm.timeToIncreaseSpeed = s.timeToIncreaseSpeed;
    gm.speedMultiplier = s.speedMultiplier;
    gm.acceleration = s.acceleration;
    gm.speedIncreaseAmount = s.speedIncreaseAmount;
    gm.deathScreenDelay = s.deathScreenDelay;
    gm.mainMenuName = s.mainMenuName;
    gm.speedMoveAnimation = s.speedMoveAnimation;
    gm.inGameAdReward = s.inGameAdReward;
    gm.adsCoinAddition = s.adsCoinAddition;
    gm.timerDurationSaveMe = s.timerDurationSaveMe;
    gm.decreaseAmountSaveMe = s.decreaseAmountSaveMe;
    gm.maxValueSaveMe = s.maxValueSaveMe;
    gm.minValueSaveMe = s.minValueSaveMe;
}

void ApplyRunSettings(PlayerController& runner, const PlayerSettings& s) {
    runner.slideDuration = s.slideDuration;
    runner.jumpForce = s.jumpForce;
    runner.invincibleTime = s.invincibleTime;
    runner.switchLaneSpeed = s.switchLaneSpeed;
    runner.whatIsGround = s.whatIsGround;
}

void ApplyRunSettings(FearSystem& fear, const FearSettings& s) {
    fear.timerDuration = s.timerDuration;
    fear.decreaseAmount = s.decreaseAmount;
    fear.increaseAmount = s.increaseAmount;
    fear.maxValue = s.maxValue;
    fear.minValue = s.minValue;
    if (fear.fearBar) {
        fear.fearBar->SetRange(s.minValue, s.maxValue);
        fear.fearBar->SetValue(s.startValue);
    }
}
