#pragma once
// AchievementUnlock: turns the thresholds the run reports into achievement numbers. Each
// operation takes one of the listed threshold values exactly; any other value does nothing.
// The run reports a threshold once the run's value has reached or passed it (the lists
// below are what it walks), and unlocking twice is harmless.
//
//   if (AchievementUnlock* au = AchievementUnlock::instance) au->UnlockReachedMeters(distance);

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <array>
#include <cstdint>

class AchievementUnlock : public dv::Component {
public:
    // The first live one wins; a destroyed one reads as absent.
    static dv::Ref<AchievementUnlock> instance;

    static constexpr std::array<float, 6> METER_THRESHOLDS{1000.0f, 2500.0f, 5000.0f, 8000.0f, 10000.0f, 20000.0f};
    static constexpr std::array<int32_t, 6> BUMP_THRESHOLDS{100, 500, 1000, 2500, 5000, 15000};
    static constexpr std::array<int32_t, 6> COIN_THRESHOLDS{100, 250, 500, 800, 1500, 5000};
    static constexpr std::array<int32_t, 6> SCORE_THRESHOLDS{2000, 6000, 10000, 15000, 25000, 35000};

    void Awake() override;

    void UnlockTutorial();
    void UnlockFirstMeter(float meter);
    void UnlockFirstBump(int32_t zombies);
    void UnlockFirstCoin(int32_t coins);
    void UnlockNotNovice(int32_t score);

    // Report every threshold at or below the value (the run calls these as its values grow,
    // so a frame that jumps past a threshold still unlocks it).
    void UnlockReachedMeters(float meters);
    void UnlockReachedBumps(int32_t zombies);
    void UnlockReachedCoins(int32_t coins);
    void UnlockReachedScores(int32_t score);
};
