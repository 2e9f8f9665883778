#pragma once
// AchievementNotifictionController: the banner. ShowNotifiction writes the title and fires
// the "Appear" trigger; showing and hiding it is the animation's business.

#include "achievements/Achievement.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace dv {
class Animator;
}  // namespace dv
namespace dv::ui {
class Text;
}  // namespace dv::ui

class AchievementNotifictionController : public dv::Component {
public:
    static constexpr char TRIGGER_APPEAR[] = "Appear";

    dv::Ref<dv::ui::Text> achievementTittleLabel;
    dv::Ref<dv::Animator> anim;

    void ShowNotifiction(const Achievement& achievement);
};
