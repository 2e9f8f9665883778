#pragma once
// AchievementDatabase: the achievement catalogue, read by position (entry k describes the
// Achievements member of value k). Catalogue() is the game's own catalogue; scenes share it.

#include "achievements/Achievement.h"

#include <memory>
#include <vector>

class AchievementDatabase {
public:
    std::vector<Achievement> achievements;

    const std::vector<Achievement>& AchievementsArray() const { return achievements; }

    static std::shared_ptr<const AchievementDatabase> Catalogue();
};
