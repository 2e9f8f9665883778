#include "frontend/StatsManager.h"

#include "achievements/AchievementManager.h"
#include "frontend/internal/TabRow.h"
#include "platform/engine/ClassStatics.h"
#include "platform/engine/Core.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/ui/Text.h"
#include "run/GameManager.h"

#include <fmt/format.h>

dv::Ref<StatsManager> StatsManager::instance;

namespace {
// A new engine starts without the previous one's values.
const dv::ClassStatics statsManagerStatics([] { StatsManager::instance = nullptr; });

constexpr float SWITCH_SECONDS = 0.2f;
constexpr double START_DELAY = 0.1;

void SetLabel(const dv::Ref<dv::ui::Text>& label, const std::string& text) {
    if (label) label->SetText(text);
}
}  // namespace

void StatsManager::Awake() {
    if (!instance) instance = this;
}

void StatsManager::Start() { SetStats(); }

void StatsManager::SetStats() {
    const GameManager* gm = GameManager::instance;
    if (!gm) return;
    SetLabel(bestScore, std::to_string(gm->bestScore));
    SetLabel(totalInfected, std::to_string(gm->totalInfectedCollected));
    SetLabel(bestRun, fmt::format("{} M", dv::Mathf::FloorToInt(gm->bestDistanceCovered)));
    SetLabel(bestInfectious, std::to_string(gm->bestInfectedCollected));
}

void StatsManager::StartPanels() { StartCoroutine("SelectButtonStart", SelectButtonStart()); }

dv::Routine StatsManager::SelectButtonStart() {
    co_await dv::WaitForSeconds(START_DELAY);
    animBottom_Button(RECORDS_TAB);
    StopCoroutine("SelectButtonStart");
}

void StatsManager::animBottom_Button(int32_t idButton) {
    frontend::SelectTab(bottom_btn, Panels, idButton, [this](int32_t i) {
        if (i != ACHIEVEMENTS_TAB) return;
        // The list restarts the points at 0 and adds those of the unlocked achievements.
        if (AchievementManager* am = AchievementManager::instance) am->LoadAchievementsTable();
        SetLabel(achievementScore, std::to_string(totalAchievementScore));
    });
    PlayAudioEffects();
    StartCoroutine(ActiveInteract(SWITCH_SECONDS, idButton));
}

dv::Routine StatsManager::ActiveInteract(float time, int32_t idBtn) {
    co_await dv::WaitForSeconds(time);
    frontend::ReactivateTabs(bottom_btn, idBtn);
}

void StatsManager::PlayAudioEffects() {
    dv::AudioSource* s = audioEffects;
    if (!s || s->isPlaying() || !s->gameObject()->activeInHierarchy()) return;
    s->PlayOneShot(click);
}
