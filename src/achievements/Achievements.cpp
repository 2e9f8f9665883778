#include "achievements/Achievements.h"

namespace {
constexpr std::array<std::string_view, ACHIEVEMENT_COUNT> NAMES{
    "Tutorial",   "FirstMeter",  "FirstBump",  "FirstCoin", "FirstScore", "SecondMeter", "SecondBump",
    "SecondCoin", "SecondScore", "ThirdMeter", "ThirdBump", "ThirdCoin",  "ThirdScore",  "ForthMeter",
    "ForthBump",  "ForthCoin",   "ForthScore", "FifthBump", "FifthCoin",  "FithMeter",   "FifthScore",
    "SixMeter",   "SixBump",     "SixCoin",    "SixScore",
};
}  // namespace

std::string_view AchievementName(Achievements a) {
    const auto n = static_cast<int32_t>(a);
    return n >= 0 && n < ACHIEVEMENT_COUNT ? NAMES[static_cast<size_t>(n)] : std::string_view{};
}
