#pragma once
// AchievemntItemController: one row of the achievements list. RefreshView shows the entry's
// texts and points and exactly one of the two icons.

#include "achievements/Achievement.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace dv {
class Image;
class Text;
}  // namespace dv

class AchievemntItemController : public dv::Component {
public:
    dv::Ref<dv::Image> unlockIcon;
    dv::Ref<dv::Image> lockIcon;
    dv::Ref<dv::Text> titleLabel;
    dv::Ref<dv::Text> descriptionLabel;
    dv::Ref<dv::Text> scoreLabel;
    bool unlocked = false;
    Achievement achievement;

    void RefreshView();
};
