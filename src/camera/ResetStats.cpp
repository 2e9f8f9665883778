#include "camera/ResetStats.h"

#include "platform/engine/animation/Animator.h"

void ResetStats::OnStateEnter(dv::Animator& animator, const dv::AnimatorStateInfo&) { animator.ResetTrigger("open"); }
