#pragma once
// GestureHint: the drawing of a swipe on a lesson window. A hand slides along the swipe's
// direction, leaving a fading trail of dots behind it, then rests and starts again. It moves
// on real time: the lesson waits with the game's time stopped.
//
//   auto* hint = area->AddComponent<content::GestureHint>();
//   hint->direction = dv::SwipeDirection::Left;
//   hint->hand = handBox;  hint->trail = {dot0, dot1, dot2, dot3};

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/input/Gestures.h"

#include <vector>

namespace dv::ui {
class Image;
class RectTransform;
}  // namespace dv::ui

namespace content {

class GestureHint : public dv::Component {
public:
    dv::SwipeDirection direction = dv::SwipeDirection::Left;
    dv::Ref<dv::ui::RectTransform> hand;
    std::vector<dv::Ref<dv::ui::Image>> trail;  // nearest the hand first
    float travel = 220.0f;                      // canvas units from the start to the end of a stroke
    float strokeSeconds = 0.7f;
    float restSeconds = 0.45f;

    void OnEnable() override;
    void LateUpdate() override;

private:
    float age_ = 0.0f;
};

}  // namespace content
