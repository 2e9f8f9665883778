#include "achievements/AchievementDropdownController.h"

#include "platform/engine/ui/Dropdown.h"

#include <string>
#include <vector>

void AchievementDropdownController::Start() {
    UpdateOptions();
    // Choosing an option reports it; removed first so a scene that wired it too reports once.
    if (dv::ui::Dropdown* dropdown = m_dropdown) {
        dropdown->onValueChanged.RemoveListener(this, &AchievementDropdownController::HandleDropdownValueChanged);
        dropdown->onValueChanged.AddListener(this, &AchievementDropdownController::HandleDropdownValueChanged);
    }
}

void AchievementDropdownController::UpdateOptions() {
    dv::ui::Dropdown* dropdown = m_dropdown;
    if (!dropdown) return;
    dropdown->ClearOptions();
    std::vector<std::string> names;
    for (int32_t n = 0; n < ACHIEVEMENT_COUNT; ++n) names.emplace_back(AchievementName(static_cast<Achievements>(n)));
    dropdown->AddOptions(names);
}

void AchievementDropdownController::HandleDropdownValueChanged(int32_t value) {
    OnValueChanged.Invoke(static_cast<Achievements>(value));
}
