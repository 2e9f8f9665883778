#pragma once
// AchievementManager: one per scene (menu and run). It builds one list item per catalogue
// entry from the stored flags, unlocks an achievement once (storing 1 under the entry's id
// and raising the banner) and, in the menu, sums the points of the unlocked ones for the
// statistics panel. UnlockAchievement is the single way to unlock.
//
//   if (AchievementManager* am = AchievementManager::instance)
//       am->UnlockAchievement(static_cast<int32_t>(Achievements::FirstCoin));

#include "achievements/AchievementDatabase.h"
#include "achievements/Achievements.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Prefab.h"

#include <memory>
#include <vector>

class AchievementNotifictionController;
class AchievementDropdownController;
class AchievemntItemController;

class AchievementManager : public dv::Component {
public:
    // The first live manager wins; a destroyed one reads as absent.
    static dv::Ref<AchievementManager> instance;

    std::shared_ptr<const AchievementDatabase> database;
    dv::Ref<AchievementNotifictionController> achievementNotifictionController;
    int32_t achievementToShow = 0;
    dv::Ref<::AchievementDropdownController> AchievementDropdownController;
    dv::Prefab achievementItemPrefab;
    dv::Ref<dv::Transform> content;
    std::vector<dv::Ref<AchievemntItemController>> achievementItems;

    void Awake() override;
    void Start() override;

    void LoadAchievementsTable();
    void UnlockAchievement(int32_t achievement);
    void UnlockAchievement(Achievements achievement) { UnlockAchievement(static_cast<int32_t>(achievement)); }
    void UnlockAchievement();
    void ShowNotifiction();
    void HandleAhievementDropdownValueChanged(Achievements achievement);
    void LockAllAchievements();

    // True when item n exists and is unlocked.
    bool IsUnlocked(int32_t achievement) const;
};
