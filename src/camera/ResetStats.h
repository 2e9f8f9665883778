#pragma once
// ResetStats: a hook on an animation state that resets the trigger "open" as the state is
// entered, so an "open" set while the panel was already opening does not reopen it.
//
//   controller->AddState("Closed").AddBehaviour<ResetStats>();

#include "platform/engine/animation/StateMachineBehaviour.h"

class ResetStats : public dv::StateMachineBehaviour {
public:
    void OnStateEnter(dv::Animator& animator, const dv::AnimatorStateInfo& stateInfo) override;
};
