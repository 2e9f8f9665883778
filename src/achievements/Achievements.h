#pragma once
// Achievements: the achievement numbers. A number is also the entry's position in the
// catalogue (AchievementDatabase) and in AchievementManager's item list.

#include <array>
#include <cstdint>
#include <string_view>

enum class Achievements : int32_t {
    Tutorial = 0,
    FirstMeter = 1,
    FirstBump = 2,
    FirstCoin = 3,
    FirstScore = 4,
    SecondMeter = 5,
    SecondBump = 6,
    SecondCoin = 7,
    SecondScore = 8,
    ThirdMeter = 9,
    ThirdBump = 10,
    ThirdCoin = 11,
    ThirdScore = 12,
    ForthMeter = 13,
    ForthBump = 14,
    ForthCoin = 15,
    ForthScore = 16,
    FifthBump = 17,
    FifthCoin = 18,
    FithMeter = 19,
    FifthScore = 20,
    SixMeter = 21,
    SixBump = 22,
    SixCoin = 23,
    SixScore = 24,
};

inline constexpr int32_t ACHIEVEMENT_COUNT = 25;

// The member's name as written above ("FithMeter"); empty for a number outside the enumeration.
std::string_view AchievementName(Achievements a);
