#pragma once
// A run scene built in code for the run's tests: a runner with his body, solid and trigger
// capsules on a ground box, a run controller with test values, the HUD, a fear bar, the death
// screen's objects, a hazard, coins, a big coin and an infected person, all wired as the
// content builder wires them. Hazards and pickups wait off to the side, inactive, until a test
// puts one onto the runner.

#include "achievements/AchievementManager.h"
#include "achievements/AchievementUnlock.h"
#include "frontend/VersionHandler.h"
#include "platform/engine/Core.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "platform/services/analytics/RecordingAnalytics.h"
#include "run/FearSystem.h"
#include "run/GameManager.h"
#include "run/MeterNotifictionController.h"
#include "run/PlayerController.h"
#include "run/RunSettings.h"
#include "support/EngineFixture.h"
#include "track/InfectedPerson.h"

#include <memory>
#include <vector>

struct RunSceneOptions {
    RunSettings settings = TestSettings();
    bool withVersionHandler = false;
    VersionHandler::VersionType version = VersionHandler::VersionType::normal;
    // The stored tutorial flag at creation; -1: no key (the first launch).
    int tutorialKey = 0;
    // Character templates of the run scene.
    std::vector<dv::Prefab> modles;

    static RunSettings TestSettings() {
        RunSettings s;
        s.gameManager.Set(&GameManager::worldSpeed, 6.0f);    // 0.1 m per 1/60 s frame
        s.gameManager.Set(&GameManager::acceleration, 0.0f);  // a constant speed unless a test says otherwise
        s.gameManager.Set(&GameManager::timeToIncreaseSpeed, 1000.0f);
        s.gameManager.Set(&GameManager::speedIncreaseAmount, 1.1f);
        s.gameManager.Set(&GameManager::deathScreenDelay, 0.5f);
        s.gameManager.Set(&GameManager::mainMenuName, std::string("Menu"));
        s.gameManager.Set(&GameManager::inGameAdReward, true);
        s.gameManager.Set(&GameManager::timerDurationSaveMe, 1.0f);
        s.gameManager.Set(&GameManager::decreaseAmountSaveMe, 25.0f);
        s.gameManager.Set(&GameManager::maxValueSaveMe, 100.0f);
        s.player.Set(&PlayerController::invincibleTime, 1.0f);
        s.player.Set(&PlayerController::slideDuration, 0.5f);
        s.player.Set(&PlayerController::jumpForce, 5.0f);
        s.player.Set(&PlayerController::switchLaneSpeed, 10.0f);
        s.player.Set(&PlayerController::whatIsGround, 1u << RUN_LAYER_GROUND);
        s.fear.Set(&FearSystem::timerDuration, 2.0f);
        s.fear.Set(&FearSystem::decreaseAmount, 10.0f);
        s.fear.Set(&FearSystem::increaseAmount, 20.0f);
        s.fear.Set(&FearSystem::maxValue, 100.0f);
        return s;
    }
};

class RunSceneTest : public dv::test::EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    void BuildRun(const RunSceneOptions& options = {});
    // A new engine on an empty data folder: no stats file, no stored keys (for table cases).
    void FreshEngine();
    // The first touch, held for one frame.
    void Touch();
    // Puts a waiting object onto the runner and lets the physics report the contact.
    void PutOnRunner(dv::GameObject* thing);
    // Simulates until the predicate holds or the time runs out; true when it held.
    template <class F>
    bool RunUntil(F&& done, double maxSeconds) {
        for (double t = 0.0; t < maxSeconds; t += frameTime) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    bool AnimBool(const char* name) const { return deathAnim->GetBool(name); }
    bool Unlocked(Achievements a) const { return AchievementManager::instance->IsUnlocked(static_cast<int32_t>(a)); }

    std::shared_ptr<dv::RecordingAnalytics> analytics;

    GameManager* gm = nullptr;
    PlayerController* runner = nullptr;
    FearSystem* fear = nullptr;
    dv::Rigidbody* body = nullptr;
    dv::CapsuleCollider* trigger = nullptr;
    dv::ui::Slider* fearBar = nullptr;
    dv::ui::Slider* saveMeBar = nullptr;
    dv::Animator* deathAnim = nullptr;
    dv::Animator* fearAnim = nullptr;
    dv::Animator* fearNotify = nullptr;  // the fear warning banner
    dv::GameObject* deathScreen = nullptr;
    dv::GameObject* saveMeScreen = nullptr;
    dv::GameObject* reSpwanButton = nullptr;
    dv::GameObject* doubcoinButton = nullptr;
    dv::GameObject* pauseButton = nullptr;
    dv::GameObject* inGameScreen = nullptr;
    dv::GameObject* smoke = nullptr;
    dv::ui::Text* distanceText = nullptr;
    dv::ui::Text* coinsText = nullptr;
    dv::ui::Text* resultLabels[5] = {};  // coins, distance, infected, lifetime total, score
    dv::GameObject* hazard = nullptr;
    dv::GameObject* coin = nullptr;
    dv::GameObject* bigCoin = nullptr;
    InfectedPerson* person = nullptr;
    MeterNotifictionController* banner = nullptr;
};
