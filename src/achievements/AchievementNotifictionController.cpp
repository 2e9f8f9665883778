#include "achievements/AchievementNotifictionController.h"

#include "platform/engine/animation/Animator.h"

void AchievementNotifictionController::ShowNotifiction(const Achievement& achievement) {
    (void)achievement;
    if (dv::Animator* a = anim) a->SetTrigger(TRIGGER_APPEAR);
}
