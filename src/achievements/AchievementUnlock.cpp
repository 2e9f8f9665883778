#include "achievements/AchievementUnlock.h"

#include "achievements/AchievementManager.h"
#include "platform/engine/ClassStatics.h"

dv::Ref<AchievementUnlock> AchievementUnlock::instance;

namespace {
// A new engine starts without the previous one's values.
const dv::ClassStatics achievementUnlockStatics([] { AchievementUnlock::instance = nullptr; });

using A = Achievements;
constexpr std::array<A, 6> METER_ACHIEVEMENTS{A::FirstMeter, A::SecondMeter, A::ThirdMeter,
                                              A::ForthMeter, A::FithMeter,   A::SixMeter};
constexpr std::array<A, 6> BUMP_ACHIEVEMENTS{A::FirstBump, A::SecondBump, A::ThirdBump,
                                             A::ForthBump, A::FifthBump,  A::SixBump};
constexpr std::array<A, 6> COIN_ACHIEVEMENTS{A::FirstCoin, A::SecondCoin, A::ThirdCoin,
                                             A::ForthCoin, A::FifthCoin,  A::SixCoin};
constexpr std::array<A, 6> SCORE_ACHIEVEMENTS{A::FirstScore, A::SecondScore, A::ThirdScore,
                                              A::ForthScore, A::FifthScore,  A::SixScore};

void Unlock(A a) {
    if (AchievementManager* am = AchievementManager::instance) am->UnlockAchievement(a);
}

template <class T>
void UnlockExact(const std::array<T, 6>& thresholds, const std::array<A, 6>& achievements, T value) {
    for (size_t i = 0; i < thresholds.size(); ++i)
        if (value == thresholds[i]) Unlock(achievements[i]);
}

template <class T>
void UnlockReached(const std::array<T, 6>& thresholds, const std::array<A, 6>& achievements, T value) {
    for (size_t i = 0; i < thresholds.size(); ++i)
        if (value >= thresholds[i]) Unlock(achievements[i]);
}
}  // namespace

void AchievementUnlock::Awake() {
    if (!instance) instance = this;
}

void AchievementUnlock::UnlockTutorial() { Unlock(A::Tutorial); }
void AchievementUnlock::UnlockFirstMeter(float meter) { UnlockExact(METER_THRESHOLDS, METER_ACHIEVEMENTS, meter); }
void AchievementUnlock::UnlockFirstBump(int32_t zombies) { UnlockExact(BUMP_THRESHOLDS, BUMP_ACHIEVEMENTS, zombies); }
void AchievementUnlock::UnlockFirstCoin(int32_t coins) { UnlockExact(COIN_THRESHOLDS, COIN_ACHIEVEMENTS, coins); }
void AchievementUnlock::UnlockNotNovice(int32_t score) { UnlockExact(SCORE_THRESHOLDS, SCORE_ACHIEVEMENTS, score); }

void AchievementUnlock::UnlockReachedMeters(float meters) {
    UnlockReached(METER_THRESHOLDS, METER_ACHIEVEMENTS, meters);
}
void AchievementUnlock::UnlockReachedBumps(int32_t zombies) {
    UnlockReached(BUMP_THRESHOLDS, BUMP_ACHIEVEMENTS, zombies);
}
void AchievementUnlock::UnlockReachedCoins(int32_t coins) { UnlockReached(COIN_THRESHOLDS, COIN_ACHIEVEMENTS, coins); }
void AchievementUnlock::UnlockReachedScores(int32_t score) {
    UnlockReached(SCORE_THRESHOLDS, SCORE_ACHIEVEMENTS, score);
}
