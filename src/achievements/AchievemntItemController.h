#pragma once
// AchievemntItemController: one row of the achievements list. RefreshView shows the entry's
// texts and points and exactly one of the two icons.

#include "achievements/Achievement.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace dv::ui {
class Image;
class Text;
}  // namespace dv::ui

class AchievemntItemController : public dv::Component {
public:
    dv::Ref<dv::ui::Image> unlockIcon;
    dv::Ref<dv::ui::Image> lockIcon;
    dv::Ref<dv::ui::Text> titleLabel;
    dv::Ref<dv::ui::Text> descriptionLabel;
    dv::Ref<dv::ui::Text> scoreLabel;
    bool unlocked = false;
    Achievement achievement;

    void RefreshView();
};
