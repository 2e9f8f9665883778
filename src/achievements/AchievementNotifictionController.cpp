#include "achievements/AchievementNotifictionController.h"

#include "platform/engine/animation/Animator.h"
#include "platform/engine/ui/Text.h"

void AchievementNotifictionController::ShowNotifiction(const Achievement& achievement) {
    if (dv::ui::Text* label = achievementTittleLabel) label->SetText(achievement.title);
    if (dv::Animator* a = anim) a->SetTrigger(TRIGGER_APPEAR);
}
