#include "run/MeterNotifictionController.h"

#include "platform/engine/animation/Animator.h"
#include "platform/engine/ui/Text.h"

#include <fmt/format.h>

void MeterNotifictionController::ShowNotifiction(float meter) {
    if (achievementTittleLabel) achievementTittleLabel->SetText(fmt::format("{}M", meter));
    if (anim) anim->SetTrigger("Appear");
}
