#pragma once
// MeterNotifictionController: the distance banner of the run ("250M", "1000M", ...), shown by
// the run controller at the milestones of a run.
//
//   banner->achievementTittleLabel = label;  banner->anim = bannerAnimator;
//   banner->ShowNotifiction(250.0f);          // label "250M", trigger "Appear"

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace dv {
class Animator;
namespace ui {
class Text;
}  // namespace ui
}  // namespace dv

class MeterNotifictionController : public dv::Component {
public:
    dv::Ref<dv::ui::Text> achievementTittleLabel;
    dv::Ref<dv::Animator> anim;

    void ShowNotifiction(float meter);
};
