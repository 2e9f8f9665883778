#include "achievements/AchievementManager.h"

#include "achievements/AchievementNotifictionController.h"
#include "achievements/AchievemntItemController.h"
#include "frontend/StatsManager.h"
#include "platform/engine/ClassStatics.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Transform.h"
#include "run/GameManager.h"

dv::Ref<AchievementManager> AchievementManager::instance;

namespace {
// A new engine starts without the previous one's values.
const dv::ClassStatics achievementManagerStatics([] { AchievementManager::instance = nullptr; });

bool InRunScene() {
    GameManager* gm = GameManager::instance;
    return gm && gm->isOnGamplay;
}
}  // namespace

void AchievementManager::Awake() {
    if (!instance) instance = this;
    if (!database) database = AchievementDatabase::Catalogue();
}

void AchievementManager::Start() {
    // The menu builds its list when the achievements tab opens.
    if (InRunScene()) LoadAchievementsTable();
}

void AchievementManager::LoadAchievementsTable() {
    for (auto& item : achievementItems)
        if (AchievemntItemController* c = item) dv::DestroyImmediate(c->gameObject());
    achievementItems.clear();
    if (!database) return;

    const bool inRun = InRunScene();
    StatsManager* stats = inRun ? nullptr : StatsManager::instance.get();
    if (stats) stats->totalAchievementScore = 0;
    for (const Achievement& e : database->AchievementsArray()) {
        // Without an item template the run still needs the flags, so a bare item stands in.
        dv::GameObject* copy = achievementItemPrefab ? dv::Instantiate(achievementItemPrefab, content.get())
                                                     : dv::GameObject::Create("AchievementItem", content.get());
        AchievemntItemController* c = copy->GetComponent<AchievemntItemController>();
        if (!c) c = copy->AddComponent<AchievemntItemController>();
        c->unlocked = dv::Prefs::GetInt(e.id) == 1;
        c->achievement = e;
        c->RefreshView();
        achievementItems.emplace_back(c);
        if (stats && c->unlocked) stats->totalAchievementScore += e.score;
        if (inRun) copy->SetActive(false);
    }
}

void AchievementManager::UnlockAchievement(int32_t achievement) {
    if (achievement < 0 || static_cast<size_t>(achievement) >= achievementItems.size()) return;
    AchievemntItemController* item = achievementItems[static_cast<size_t>(achievement)];
    if (!item || item->unlocked) return;
    achievementToShow = achievement;
    ShowNotifiction();
    dv::Prefs::SetInt(item->achievement.id, 1);
    item->unlocked = true;
    item->RefreshView();
}

void AchievementManager::UnlockAchievement() { UnlockAchievement(achievementToShow); }

void AchievementManager::ShowNotifiction() {
    if (!database) return;
    const auto& entries = database->AchievementsArray();
    if (achievementToShow < 0 || static_cast<size_t>(achievementToShow) >= entries.size()) return;
    if (AchievementNotifictionController* banner = achievementNotifictionController)
        banner->ShowNotifiction(entries[static_cast<size_t>(achievementToShow)]);
}

void AchievementManager::HandleAhievementDropdownValueChanged(Achievements achievement) {
    achievementToShow = static_cast<int32_t>(achievement);
}

void AchievementManager::LockAllAchievements() {
    if (database)
        for (const Achievement& e : database->AchievementsArray()) dv::Prefs::DeleteKey(e.id);
    for (auto& ref : achievementItems) {
        if (AchievemntItemController* item = ref) {
            item->unlocked = false;
            item->RefreshView();
        }
    }
}

bool AchievementManager::IsUnlocked(int32_t achievement) const {
    if (achievement < 0 || static_cast<size_t>(achievement) >= achievementItems.size()) return false;
    const AchievemntItemController* item = achievementItems[static_cast<size_t>(achievement)];
    return item && item->unlocked;
}
