#include "camera/AnimationSetBool.h"

#include "platform/engine/animation/Animator.h"

void AnimationSetBool::OnStateEnter(dv::Animator& animator, const dv::AnimatorStateInfo&) {
    animator.SetBool(m_boolName, false);
}
