#include "content/ui/ScreenStates.h"

#include "platform/engine/animation/Animator.h"

namespace content {

void LeaveState::LateUpdate() {
    dv::Animator* a = animator.get();
    if (a && a->enabled() && a->currentStateName() == from) a->Play(to);
}

}  // namespace content
