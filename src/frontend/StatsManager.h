#pragma once
// StatsManager: the menu's statistics panel. It shows the records and the lifetime total of
// the run controller (refreshed each time the panel opens), and drives the panel's own tab
// row, which opens on tab 1 (the records) 0.1 s after the panel does; tab 2 is the
// achievements list, rebuilt from the stored flags each time it opens, with the points of
// the unlocked achievements.
//
//   stats->bestScore = bestScoreLabel;  ...
//   stats->bottom_btn = {nullptr, recordsTab, achievementsTab};
//   stats->Panels = {nullptr, recordsPanel, achievementsPanel};

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace dv {
class AudioClip;
class AudioSource;
class GameObject;
namespace ui {
class Text;
}  // namespace ui
}  // namespace dv

class StatsManager : public dv::Component {
public:
    // The first live one wins; a destroyed one reads as absent.
    static dv::Ref<StatsManager> instance;
    static constexpr int32_t RECORDS_TAB = 1;
    static constexpr int32_t ACHIEVEMENTS_TAB = 2;

    dv::Ref<dv::ui::Text> totalInfected, bestRun, bestInfectious, bestScore, achievementScore;
    std::vector<dv::Ref<dv::GameObject>> bottom_btn;
    std::vector<dv::Ref<dv::GameObject>> Panels;
    dv::Ref<dv::AudioSource> audioEffects;
    std::shared_ptr<dv::AudioClip> click;
    int32_t totalAchievementScore = 0;

    void Awake() override;
    void Start() override;

    void SetStats();
    void StartPanels();
    void animBottom_Button(int32_t idButton);
    void PlayAudioEffects();

    dv::Routine SelectButtonStart();
    dv::Routine ActiveInteract(float time, int32_t idBtn);
};
