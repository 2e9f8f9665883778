#include "achievements/AchievemntItemController.h"

#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

#include <string>

void AchievemntItemController::RefreshView() {
    if (dv::ui::Text* t = titleLabel) t->SetText(achievement.title);
    if (dv::ui::Text* t = descriptionLabel) t->SetText(achievement.description);
    if (dv::ui::Text* t = scoreLabel) t->SetText(std::to_string(achievement.score));
    if (dv::ui::Image* i = unlockIcon) i->SetEnabled(unlocked);
    if (dv::ui::Image* i = lockIcon) i->SetEnabled(!unlocked);
}
