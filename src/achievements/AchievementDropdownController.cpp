#include "achievements/AchievementDropdownController.h"

void AchievementDropdownController::Start() { UpdateOptions(); }

void AchievementDropdownController::UpdateOptions() {}

void AchievementDropdownController::HandleDropdownValueChanged(int32_t value) {
    OnValueChanged.Invoke(static_cast<Achievements>(value));
}
